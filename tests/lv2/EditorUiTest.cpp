// The editor module in a host's X11 window, joined to the plug-in as a host joins them: it opens
// as a child of the host's window at the editor's size, shows the picture the VST 2.4 editor
// shows for the same state and programme, and what a hand does with the mouse and keyboard
// (through XTEST) reaches the plug-in's ports and its saved state.
#include "HostedEditor.h"
#include "UiHost.h"
#include "XServer.h"

#include "AudioData.h"
#include "AudioFile.h"
#include "plugin/lv2/Ports.h"

#include <gtest/gtest.h>

#include <lv2/state/state.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using x11test::compare;
using x11test::XServer;
using lv2test::UiHost;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 48000;
constexpr uint32_t kBlock = 512;
constexpr int kFps = 10;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The VST 2.4 editor's last frame for `extra` render options, on vuhost's headless display.
vuhost::Image vst2Picture(const std::vector<std::string>& extra, const std::string& wav = {}) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rv-lv2-ui-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string command = "env -u DISPLAY " + quoted(VUHOST_EXE) + " render " + quoted(RV47T_PLUGIN) +
                          (wav.empty() ? std::string(" --seconds 0.3") : " " + quoted(wav)) +
                          " --out " + quoted((dir / "frames").string()) + " --fps " +
                          std::to_string(kFps);
    for (const std::string& e : extra) command += " " + quoted(e);
    command += " > /dev/null 2>&1";
    vuhost::Image image;
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "the headless rendering failed: " << command;
    } else {
        image = vuhost::readPng((dir / "frames" / "final.png").string());
    }
    std::filesystem::remove_all(dir);
    return image;
}

// Idles the editor (host idle rate about 20 per second) until `done` holds or `ms` passed.
bool idleUntil(UiHost& host, const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        host.idle();
        if (done()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

void settle(UiHost& host) {
    for (int i = 0; i < 4; ++i) {
        host.idle();
        std::this_thread::sleep_for(60ms);
    }
    host.idle();
}

// A left click as a hand gives it; the release comes from another thread, since the editor may
// follow the held button inside an idle call until it comes up.
void click(UiHost& host, XServer& server, int x, int y, std::function<bool()> heldUntil) {
    server.moveTo(static_cast<xcb_window_t>(host.editorWidget()), x, y);
    server.button(true);
    server.sync();
    std::atomic<bool> released{false};
    std::thread hand([&] {
        XServer own;
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!heldUntil() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(5ms);
        }
        own.button(false);
        own.sync();
        released = true;
    });
    idleUntil(host, [&] { return released.load(); }, 10000);
    hand.join();
    settle(host);
}

// The least and largest size the window's WM_NORMAL_HINTS give: {min w, min h, max w, max h}.
std::vector<uint32_t> sizeHints(XServer& server, xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        server.connection(),
        xcb_get_property(server.connection(), 0, window, XCB_ATOM_WM_NORMAL_HINTS,
                         XCB_ATOM_WM_SIZE_HINTS, 0, 18),
        nullptr);
    std::vector<uint32_t> limits;
    if (reply != nullptr && xcb_get_property_value_length(reply) == 18 * 4) {
        const auto* hints = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        limits = {hints[5], hints[6], hints[7], hints[8]};
    }
    std::free(reply);
    return limits;
}

void clickControl(UiHost& host, XServer& server, int x, int y) {
    const int before = host.gesturesBegun();
    click(host, server, x, y, [&] { return host.gesturesBegun() > before; });
}

} // namespace

TEST(EditorUi, OpensAsAChildOfTheHostWindowWithTheVst2PictureOfTheSameState) {
    struct Case {
        const char* name;
        float reference, mode, hold, large;
        const char* label;
        std::vector<std::string> vst2;
        std::pair<int, int> size;
    };
    const Case cases[] = {
        {"defaults", -18, 1, 0, 0, "", {}, {250, 303}},
        {"large, hold, -12, mean, label", -12, 0, 1, 1, "Mix bus",
         {"--size", "large", "--set", "Hold=1", "--set", "Headroom=0", "--set", "Mode=0",
          "--label", "Mix bus"},
         {340, 400}},
        {"small, -20, mean/difference, label", -20, 2, 0, 0, "Overheads & room",
         {"--set", "Headroom=1", "--set", "Mode=1", "--label", "Overheads & room"},
         {250, 303}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiHost host;
        XServer server;
        const std::vector<xcb_window_t> children = server.children(
            static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(host.window().handle())));
        ASSERT_EQ(children.size(), 1u);
        EXPECT_EQ(children.front(), host.editorWidget());
        host.setControl(lv2plugin::kReference, c.reference);
        host.setControl(lv2plugin::kMode, c.mode);
        host.setControl(lv2plugin::kHold, c.hold);
        host.setControl(lv2plugin::kLarge, c.large);
        if (*c.label != '\0') {
            // The label as another editor of the plug-in sets it.
            host.plugin().sendLabel(c.label);
        }
        host.runSilence(kBlock);
        settle(host);
        ASSERT_FALSE(host.sizes().empty());
        EXPECT_EQ(host.sizes().back(), c.size);
        const uint32_t w = uint32_t(c.size.first), h = uint32_t(c.size.second);
        EXPECT_EQ(sizeHints(server, static_cast<xcb_window_t>(host.editorWidget())),
                  (std::vector<uint32_t>{w, h, w, h}));
        const x11test::Difference d = compare(host.window().capture(), vst2Picture(c.vst2));
        EXPECT_EQ(d.count, 0) << d;
        EXPECT_FALSE(d.sizesDiffer);
    }
}

TEST(EditorUi, NeedlesFollowTheProgrammeAsTheVst2EditorShowsThem) {
    // 0.8 s: a tone at the -18 dBFS reference on the left, a louder one on the right, none above
    // full scale; the editor idled 10 times a second of audio, as vuhost renders.
    const int frames = kRate * 8 / 10;
    vuhost::AudioData audio;
    audio.sampleRate = kRate;
    audio.channels = 2;
    audio.samples.resize(2 * static_cast<std::size_t>(frames));
    for (int n = 0; n < frames; ++n) {
        const double t = double(n) / kRate;
        audio.samples[2 * std::size_t(n)] = float(0.125893 * std::sin(2 * M_PI * 1000 * t));
        audio.samples[2 * std::size_t(n) + 1] = float(0.5 * std::sin(2 * M_PI * 440 * t));
    }
    const std::string wav = (std::filesystem::temp_directory_path() /
                             ("rv-lv2-programme-" + std::to_string(::getpid()) + ".wav")).string();
    vuhost::writeAudioFile(wav, audio);
    UiHost host(kRate);
    std::vector<float> left(kBlock), right(kBlock);
    const int perIdle = kRate / kFps;
    for (int start = 0, nextIdle = perIdle; start < frames; start += kBlock) {
        const int count = std::min<int>(kBlock, frames - start);
        for (int n = 0; n < count; ++n) {
            left[std::size_t(n)] = float(audio.samples[2 * std::size_t(start + n)]);
            right[std::size_t(n)] = float(audio.samples[2 * std::size_t(start + n) + 1]);
        }
        host.run(left.data(), right.data(), uint32_t(count));
        if (start + count >= nextIdle) {
            host.idle();
            nextIdle += perIdle;
        }
    }
    settle(host);
    const x11test::Difference d = compare(host.window().capture(), vst2Picture({}, wav));
    EXPECT_EQ(d.count, 0) << d;
    EXPECT_FALSE(d.sizesDiffer);
    std::filesystem::remove(wav);
}

TEST(EditorUi, ClicksChangeTheControlPortsWithGesturesAndTheSizeTheHostWindow) {
    UiHost host;
    XServer server;
    struct Case {
        const char* name;
        int x, y;
        uint32_t port;
        float value;
    };
    // Small layout: Headroom switch (26, 1)-(106, 21) in four steps, Mode (143, 1)-(203, 21) in
    // three, Hold (207, 1)-(247, 21), size button (180, 283)-(230, 303).
    const Case cases[] = {
        {"Hold on", 227, 11, lv2plugin::kHold, 1.0f},
        {"Headroom, first step", 36, 11, lv2plugin::kReference, -12.0f},
        {"Mode, third step", 193, 11, lv2plugin::kMode, 2.0f},
        {"Hold off", 227, 11, lv2plugin::kHold, 0.0f},
        {"large size", 205, 293, lv2plugin::kLarge, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t gesturesBefore = host.gestures().size();
        clickControl(host, server, c.x, c.y);
        EXPECT_EQ(host.plugin().control(c.port), c.value);
        const std::vector<UiHost::Gesture> gestures = host.gestures();
        ASSERT_EQ(gestures.size(), gesturesBefore + 2);
        EXPECT_EQ(gestures[gesturesBefore].port, c.port);
        EXPECT_TRUE(gestures[gesturesBefore].begin);
        EXPECT_EQ(gestures[gesturesBefore + 1].port, c.port);
        EXPECT_FALSE(gestures[gesturesBefore + 1].begin);
    }
    EXPECT_EQ(host.sizes().back(), std::make_pair(340, 400));
    // The window keeps its size in hosts that would stretch it.
    EXPECT_EQ(sizeHints(server, static_cast<xcb_window_t>(host.editorWidget())),
              (std::vector<uint32_t>{340, 400, 340, 400}));
    EXPECT_EQ(server.geometry(static_cast<xcb_window_t>(host.editorWidget())).width, 340);
    EXPECT_EQ(host.window().width(), 340);
    EXPECT_EQ(host.window().height(), 400);
}

TEST(EditorUi, ATypedLabelReachesThePluginsSavedState) {
    UiHost host;
    XServer server;
    // The label (20, 153)-(230, 173): a click opens the field, typing and Return end the edit.
    click(host, server, 125, 163, [] { return true; });
    server.type("Mix bus");
    server.tap(x11test::kReturn);
    server.sync();
    ASSERT_TRUE(idleUntil(host, [&] {
        host.runSilence(kBlock);
        return host.plugin().announcedLabel() == "Mix bus";
    }));
    // The plug-in saves it.
    lv2test::Bundle& bundle = host.bundle();
    LilvState* state = lilv_state_new_from_instance(
        bundle.plugin(), host.plugin().get(), bundle.urids().mapFeature(), nullptr, nullptr,
        nullptr, nullptr,
        [](const char*, void*, uint32_t* size, uint32_t* type) -> const void* {
            *size = 0;
            *type = 0;
            return nullptr;
        },
        nullptr, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    char* turtle = lilv_state_to_string(bundle.world(), bundle.urids().mapFeature(),
                                        bundle.urids().unmapFeature(), state, "urn:test:ui", nullptr);
    ASSERT_NE(turtle, nullptr);
    EXPECT_NE(std::string(turtle).find("\"Mix bus\""), std::string::npos) << turtle;
    lilv_free(turtle);
    lilv_state_free(state);
}

TEST(EditorUi, OneSampleAboveFullScaleLightsTheLedForAtLeast300MsAtAnyEditorRate) {
    // The host reads the ports and tells the editor only at the editor's rate, after the blocks of
    // that period have run in real time; the sample lies early, midway or last in a period.
    const vuhost::Image dark = [] {
        UiHost host;
        settle(host);
        return host.window().capture();
    }();
    // The left LED of the small editor.
    const auto lit = [&](const vuhost::Image& picture) {
        for (int y = 60; y < 88; ++y)
            for (int x = 193; x < 220; ++x)
                if (picture.at(x, y) != dark.at(x, y)) return true;
        return false;
    };
    for (int rate : {10, 30}) {
        for (double place : {0.0, 0.5, 1.0}) {
            SCOPED_TRACE(testing::Message() << rate << " updates a second, sample at " << place);
            UiHost host;
            const int period = kRate / rate;
            const int at = std::min(period - 1, int(place * period));
            std::vector<float> left(kBlock), silence(kBlock, 0.0f);
            auto start = std::chrono::steady_clock::now();
            std::chrono::steady_clock::time_point firstLit{}, lastLit{};
            bool seen = false;
            for (int update = 0; update < rate + 2; ++update) { // a second and a bit
                for (int done = 0; done < period;) {
                    const int count = std::min<int>(kBlock, period - done);
                    std::fill(left.begin(), left.end(), 0.0f);
                    if (update == 1 && at >= done && at < done + count) left[std::size_t(at - done)] = 1.5f;
                    host.run(left.data(), silence.data(), uint32_t(count), false);
                    done += count;
                }
                std::this_thread::sleep_until(start + std::chrono::milliseconds(1000 * (update + 1) / rate));
                // The LED decides at its draw inside idle: the time before the idle that first
                // shows it lit, and after the idle that first shows it dark, bound the time it
                // was lit from below, however long the pictures take to read back.
                const auto before = std::chrono::steady_clock::now();
                host.deliverOutputs();
                host.idle();
                const auto after = std::chrono::steady_clock::now();
                if (lit(host.window().capture())) {
                    if (!seen) firstLit = before;
                    seen = true;
                } else if (seen) {
                    lastLit = after;
                    break;
                }
            }
            ASSERT_TRUE(seen) << "the peak never reached the LED";
            ASSERT_NE(lastLit.time_since_epoch().count(), 0) << "the LED never went dark";
            // The LED counts whole milliseconds of its clock: 300 of them may be a little less
            // than 300 ms of this one.
            EXPECT_GE(lastLit - firstLit, 299ms);
        }
    }
}

// The host's ui:scaleFactor is the factor the editor draws at: sizes, the window and clicks in
// device pixels, and the picture equal to the VST 2.4 editor's at the same factor.
TEST(EditorUi, DrawsAtTheHostsScaleFactor) {
    UiHost host(48000.0, 2.0f);
    XServer server;
    host.runSilence(kBlock);
    settle(host);
    ASSERT_FALSE(host.sizes().empty());
    EXPECT_EQ(host.sizes().back(), std::make_pair(500, 606));
    EXPECT_EQ(server.geometry(static_cast<xcb_window_t>(host.editorWidget())).width, 500);
    const x11test::Difference d = compare(host.window().capture(), vst2Picture({"--scale", "2"}));
    EXPECT_EQ(d.count, 0) << d;
    EXPECT_FALSE(d.sizesDiffer);
    // Hold at its last device pixel (editor pixels 207 to 246 across), the size button in its
    // middle: both land, and the large editor comes at the factor too.
    clickControl(host, server, 2 * 247 - 1, 22);
    EXPECT_EQ(host.plugin().control(lv2plugin::kHold), 1.0f);
    clickControl(host, server, 2 * 205, 2 * 293);
    EXPECT_EQ(host.plugin().control(lv2plugin::kLarge), 1.0f);
    settle(host);
    EXPECT_EQ(host.sizes().back(), std::make_pair(680, 800));
}
