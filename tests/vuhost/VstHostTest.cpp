/*
 * Checks the host side of the VST 2.4 callback: the answers VstHost::callback gives to a plug-in's
 * queries, and edit gestures logged only when a stream is given. Also covers which host object a
 * call reaches. A call naming an effect attached to a host goes to that host. Any other call,
 * including one with no effect, goes to the current host, which is the innermost one still alive.
 */
#include "VstHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace vuhost;

namespace {
// Passes a null effect, so each call goes to the current host, which is the most recently
// constructed VstHost in scope.
VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
               float opt = 0.0f) {
    return VstHost::callback(nullptr, opcode, index, value, ptr, opt);
}
} // namespace

TEST(VstHost, AnswersThePluginsQueries) {
    VstHost host;
    host.setSampleRate(96000.0f);
    host.setBlockSize(64);
    EXPECT_EQ(call(audioMasterVersion), 2400);
    // The sample rate is returned as a whole number, so 96000.0f answers 96000.
    EXPECT_EQ(call(audioMasterGetSampleRate), 96000);
    EXPECT_EQ(call(audioMasterGetBlockSize), 64);

    char text[65];
    // Filling the buffer with 'x' shows how much was written: "vuhost" takes six bytes plus its
    // terminator at index 6, so index 7 must still hold 'x'.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(call(audioMasterGetVendorString, 0, 0, text), 1);
    EXPECT_STREQ(text, "vuhost");
    EXPECT_EQ(text[7], 'x'); // nothing written past the terminating zero
    EXPECT_EQ(call(audioMasterGetVendorString), 0); // no buffer

    // Only an exact match counts, so a name with a suffix, an unsupported capability or a null
    // string each answer 0.
    EXPECT_EQ(call(audioMasterCanDo, 0, 0, const_cast<char*>("sizeWindow")), 1);
    EXPECT_EQ(call(audioMasterCanDo, 0, 0, const_cast<char*>("sizeWindowX")), 0);
    EXPECT_EQ(call(audioMasterCanDo, 0, 0, const_cast<char*>("sendVstMidiEvent")), 0);
    EXPECT_EQ(call(audioMasterCanDo), 0);

    EXPECT_EQ(call(audioMasterSizeWindow, 340, 400), 1);
    EXPECT_EQ(host.requestedWidth(), 340);
    EXPECT_EQ(host.requestedHeight(), 400);
    // A negative width is refused with 0, and the previous request of 340 x 400 is kept.
    EXPECT_EQ(call(audioMasterSizeWindow, -5, 400), 0);
    EXPECT_EQ(host.requestedWidth(), 340);

    for (VstInt32 opcode : {-1, 3, 99, 100000}) EXPECT_EQ(call(opcode, 1, 2, nullptr, 3.0f), 0);
}

TEST(VstHost, LogsEditGesturesOnlyWhenAsked) {
    std::ostringstream log;
    {
        VstHost host(&log);
        EXPECT_EQ(call(audioMasterBeginEdit, 2), 1);
        EXPECT_EQ(call(audioMasterAutomate, 2, 0, nullptr, 1.5f), 0);
        EXPECT_EQ(call(audioMasterEndEdit, 2), 1);
        EXPECT_EQ(host.automationCount(), 1);
    }
    // The log is read after the inner host's scope has ended. Each gesture is logged even for the
    // out-of-range value 1.5.
    EXPECT_EQ(log.str(), "host: begin edit 2\nhost: automate parameter 2 = 1.5\nhost: end edit 2\n");

    VstHost quiet;
    call(audioMasterAutomate, 1001, 0, nullptr, 0.5f);
    // Without a log stream, automation is still counted, whatever the parameter index.
    EXPECT_EQ(quiet.automationCount(), 1);
}

TEST(VstHost, AnswersTheVersionQueryEvenWithoutAHostObject) {
    EXPECT_EQ(call(audioMasterVersion), 2400);
    EXPECT_EQ(call(audioMasterAutomate, 0, 0, nullptr, 1.0f), 0);
}

TEST(VstHost, CallsNamingAnAttachedEffectReachItsHostWhicheverIsCurrent) {
    AEffect first{}, second{}, stranger{};
    VstHost outer;
    outer.attach(&first);
    {
        VstHost inner; // the current one now
        inner.attach(&second);
        for (AEffect* effect : {&first, &second, &stranger, static_cast<AEffect*>(nullptr)})
            VstHost::callback(effect, audioMasterAutomate, 0, 0, nullptr, 0.5f);
        EXPECT_EQ(outer.automationCount(), 1);
        // second is attached to inner, and stranger and the null effect are attached to no host,
        // so all three go to the current host, inner. first is attached to outer and reaches it.
        EXPECT_EQ(inner.automationCount(), 3); // its own, and the calls of no attached effect
        // Two instances' editors asking for their sizes: each host hears its own.
        VstHost::callback(&first, audioMasterSizeWindow, 340, 400, nullptr, 0.0f);
        VstHost::callback(&second, audioMasterSizeWindow, 250, 303, nullptr, 0.0f);
        EXPECT_EQ(outer.requestedWidth(), 340);
        EXPECT_EQ(inner.requestedWidth(), 250);
    }
    // The inner host gone, the outer one answers again, and a detached effect is a stranger.
    outer.detach(&first);
    VstHost::callback(&second, audioMasterAutomate, 0, 0, nullptr, 0.5f);
    VstHost::callback(&first, audioMasterAutomate, 0, 0, nullptr, 0.5f);
    // Once inner is gone, outer is current again. second is now attached to no live host, and
    // first has been detached, so both calls reach outer: 1 + 2 = 3.
    EXPECT_EQ(outer.automationCount(), 3);
    EXPECT_EQ(VstHost::current(), &outer);
}
