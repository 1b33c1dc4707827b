// The module as a host's scanner sees it: the entry, the factory, the descriptor, instances made
// and ended, and a plug-in that keeps the interface's order of calls.
#include "ClapTestSupport.h"

#include "Error.h"
#include "clap/ClapStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

using namespace claptest;
using vuhost::ClapInstance;
using vuhost::ClapLibrary;

namespace {

// Reads until the null entry; a null array gives an empty list.
std::vector<std::string> features(const clap_plugin_descriptor& d) {
    std::vector<std::string> list;
    for (const char* const* f = d.features; f != nullptr && *f != nullptr; ++f)
        list.push_back(*f);
    return list;
}

} // namespace

TEST(ClapModule, EntryAndFactoryDescribeTheOnePlugin) {
    const clap_plugin_entry& entry = library().entry();
    EXPECT_GE(entry.clap_version.major, 1u);
    // An unknown or null factory id gives no factory.
    EXPECT_EQ(entry.get_factory("clap.no-such-factory"), nullptr);
    EXPECT_EQ(entry.get_factory(nullptr), nullptr);

    const clap_plugin_factory& factory = library().factory();
    // Exactly one plug-in, so index 1 and the largest index are both refused.
    ASSERT_EQ(factory.get_plugin_count(&factory), 1u);
    EXPECT_EQ(factory.get_plugin_descriptor(&factory, 1), nullptr);
    EXPECT_EQ(factory.get_plugin_descriptor(&factory, 0xFFFFFFFFu), nullptr);
    const clap_plugin_descriptor* d = factory.get_plugin_descriptor(&factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_GE(d->clap_version.major, 1u);
    EXPECT_STREQ(d->id, kPluginId.c_str());
    EXPECT_STREQ(d->name, "RV47-T VU Meter");
    EXPECT_STREQ(d->vendor, "Marrowdyne");
    EXPECT_STREQ(d->version, "1.2.1");
    for (const char* text : {d->url, d->manual_url, d->support_url, d->description})
        EXPECT_NE(text, nullptr); // blank rather than null, as hosts prefer
    // Only presence is checked; order and extra features are free.
    const auto list = features(*d);
    for (const char* f : {"analyzer", "audio-effect", "stereo"})
        EXPECT_NE(std::find(list.begin(), list.end(), f), list.end()) << f;
}

TEST(ClapModule, UnknownIdsAndBadHostsGetNoPlugin) {
    const clap_plugin_factory& factory = library().factory();
    vuhost::ClapHost host;
    // Near misses (empty, a shorter id, a trailing space, upper case) are all refused, so the id
    // must match exactly, case included.
    for (const char* id :
         {"", "com.marrowdyne.rv47", "com.marrowdyne.rv47t ", "COM.MARROWDYNE.RV47T"})
        EXPECT_EQ(factory.create_plugin(&factory, host.record(), id), nullptr) << id;
    // A null id and a null host are refused too.
    EXPECT_EQ(factory.create_plugin(&factory, host.record(), nullptr), nullptr);
    EXPECT_EQ(factory.create_plugin(&factory, nullptr, kPluginId.c_str()), nullptr);
    // A host of a development version (0.x) does not speak the released interface.
    clap_host old = *host.record();
    // A major version of 0 marks the host as predating the released interface.
    old.clap_version = {0, 26, 0};
    EXPECT_EQ(factory.create_plugin(&factory, &old, kPluginId.c_str()), nullptr);
    // The test host's create throws Error when no plug-in is made.
    EXPECT_THROW(ClapInstance::create(library(), "nothing"), vuhost::Error);
}

TEST(ClapModule, InitAndDeinitMayComeMoreThanOnce) {
    const clap_plugin_entry& entry = library().entry();
    // Two inits followed by two deinits must leave the module usable, as the four parameters show.
    ASSERT_TRUE(entry.init(kClapModule.c_str()));
    ASSERT_TRUE(entry.init(kClapModule.c_str()));
    entry.deinit();
    entry.deinit();
    // Still whole: the first load's init is still in force.
    auto instance = newInstance();
    EXPECT_EQ(instance->paramCount(), 4u);
}

TEST(ClapModule, InstancesAreIndependent) {
    auto a = newInstance();
    auto b = newInstance();
    // A change on one instance leaves the other at its default of 1.0, and loading state into a
    // leaves b saving the default bytes.
    a->setParam(kMode, 2);
    EXPECT_EQ(a->paramValue(kMode), 2.0);
    EXPECT_EQ(b->paramValue(kMode), 1.0);
    ASSERT_TRUE(a->loadState(labelledState("only a")));
    EXPECT_EQ(b->saveState(), floatBytes({0.625f, 0.5f, 0.0f, 0.0f}));
}

TEST(ClapModule, ExtensionsAreOfferedAndUnknownOnesAreNot) {
    auto instance = newInstance();
    const clap_plugin& p = instance->plugin();
    EXPECT_NE(instance->params(), nullptr);
    EXPECT_NE(instance->state(), nullptr);
    EXPECT_NE(instance->audioPorts(), nullptr);
    EXPECT_NE(instance->gui(), nullptr);
    EXPECT_NE(instance->latency(), nullptr);
    EXPECT_NE(instance->timerSupport(), nullptr);
#if defined(_WIN32)
    // The fd extension is offered everywhere except Windows.
    EXPECT_EQ(instance->fdSupport(), nullptr);
#else
    EXPECT_NE(instance->fdSupport(), nullptr);
#endif
    // Unknown, empty and null extension names give null.
    EXPECT_EQ(p.get_extension(&p, "clap.note-ports"), nullptr);
    EXPECT_EQ(p.get_extension(&p, ""), nullptr);
    EXPECT_EQ(p.get_extension(&p, nullptr), nullptr);
}

TEST(ClapModule, PortsAreOneStereoPairInPlaceAndLatencyIsZero) {
    auto instance = newInstance();
    const clap_plugin& p = instance->plugin();
    const clap_plugin_audio_ports& ports = *instance->audioPorts();
    // Input and output each have one port with id 0: two channels, in-place pair 0, main and
    // 64-bit flags, and a non-empty name. Index 1 and a null info are refused.
    for (bool input : {true, false}) {
        ASSERT_EQ(ports.count(&p, input), 1u);
        clap_audio_port_info info{};
        ASSERT_TRUE(ports.get(&p, 0, input, &info));
        EXPECT_EQ(info.id, 0u);
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, "stereo");
        EXPECT_EQ(info.in_place_pair, 0u);
        EXPECT_NE(info.flags & kClapAudioPortIsMain, 0u);
        EXPECT_NE(info.flags & kClapAudioPortSupports64Bits, 0u);
        EXPECT_STRNE(info.name, "");
        EXPECT_FALSE(ports.get(&p, 1, input, &info));
        EXPECT_FALSE(ports.get(&p, 0, input, nullptr));
    }
    ASSERT_TRUE(instance->activate(48000, 1, 4096));
    // Latency is read only after activation.
    EXPECT_EQ(instance->latency()->get(&p), 0u);
}

TEST(ClapModule, CallsOutOfOrderAreRefused) {
    auto instance = newInstance();
    const clap_plugin& p = instance->plugin();
    EXPECT_FALSE(p.init(&p)); // once is enough
    float left[4] = {}, right[4] = {};
    float* channels[2] = {left, right};
    // Processing before activation is an error, and start_processing is refused.
    EXPECT_EQ(instance->process(channels, channels, 4), kClapProcessError); // not active
    EXPECT_FALSE(instance->startProcessing());
    // Zero, negative, NaN, infinite and 1e300 sample rates are refused.
    for (double rate : {0.0, -48000.0, std::nan(""), HUGE_VAL, 1e300})
        EXPECT_FALSE(p.activate(&p, rate, 1, 512)) << rate;
    ASSERT_TRUE(instance->activate(48000, 1, 512));
    EXPECT_FALSE(p.activate(&p, 48000, 1, 512));                            // already active
    EXPECT_EQ(instance->process(channels, channels, 4), kClapProcessError); // not processing
    ASSERT_TRUE(instance->startProcessing());
    {
        // The second start_processing is made inside the test host's AudioThread scope.
        vuhost::ClapHost::AudioThread audio(instance->host());
        EXPECT_FALSE(p.start_processing(&p)); // already processing
    }
    EXPECT_EQ(instance->process(channels, channels, 4), kClapProcessContinue);
    instance->deactivate();
    // The host must have recorded no violation of the order of calls.
    EXPECT_TRUE(instance->host().violations().empty());
}

// With the host's thread check, calls that change the instance are refused off the main thread.
TEST(ClapModule, MainThreadCallsFromAnotherThreadAreRefused) {
    auto instance = newInstance();
    const clap_plugin& p = instance->plugin();
    const auto before = instance->saveState();
    const auto state = labelledState("elsewhere");
    // Loading state, activating and creating the gui are each refused from another thread.
    std::thread other([&] {
        vuhost::MemoryInputStream in(state);
        EXPECT_FALSE(instance->state()->load(&p, in.stream()));
        EXPECT_FALSE(p.activate(&p, 48000, 1, 512));
        EXPECT_FALSE(instance->gui()->create(&p, ClapInstance::windowApi(), false));
    });
    other.join();
    // Nothing changed: the state is the same, and the instance is not active.
    EXPECT_EQ(instance->saveState(), before);
    EXPECT_FALSE(instance->active());
    // The same calls on the main thread are taken.
    EXPECT_TRUE(instance->loadState(state));
    EXPECT_TRUE(instance->activate(48000, 1, 512));
}

// Without a thread check the plug-in cannot tell threads apart and trusts its host.
TEST(ClapModule, WithoutAThreadCheckCallsAreTrusted) {
    vuhost::ClapHostOffer offer;
    // The host offers no thread check.
    offer.threadCheck = false;
    auto instance = newInstance(offer);
    const auto state = labelledState("trusted");
    // Loading from another thread is accepted, and the saved state matches what was loaded.
    std::thread other([&] { EXPECT_TRUE(instance->loadState(state)); });
    other.join();
    EXPECT_EQ(instance->saveState(), state);
}
