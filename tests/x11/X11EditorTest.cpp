// The .so's editor in a host's X11 window, as a Linux host drives it: a child window of the
// host's, input through the server (XTEST), the text field, and every parent or display the
// editor cannot use answered with 0 and no crash.
#include "FakeServers.h"
#include "PluginInstance.h"
#include "Process.h"
#include "VstHost.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace x11test;

// The label of the small editor and a point of the background beside it.
constexpr int kLabelX = 125, kLabelY = 163;
constexpr int kBackgroundX = 5, kBackgroundY = 290;

class X11Editor : public ::testing::Test {
protected:
    void SetUp() override {
        window = server.createWindow(40, 30, 250, 303);
        // The host window follows the editor's size requests.
        host.setWindowResizer([this](int width, int height) {
            sizeRequests.push_back({width, height});
            if (window) server.resizeWindow(window, width, height);
            return true;
        });
    }
    void TearDown() override {
        plugin.close();
        if (window) server.destroyWindow(window);
        host.setWindowResizer(nullptr);
    }
    // The only child of the host window: ours.
    uint32_t child() {
        const auto list = server.children(window);
        return list.size() == 1 ? list.front() : 0;
    }
    // Events reach the plug-in's connection a moment after the server takes the test's input:
    // idle until the effect shows, or a generous while has passed.
    template <class Done> bool idleUntil(Done done) {
        for (int i = 0; i < 200; ++i) {
            plugin.idle();
            if (done()) return true;
            usleep(10000);
        }
        return false;
    }
    bool fieldOpen() { return server.inputFocus() == child(); }
    // The editor's picture as the server shows it, once two reads an idle apart agree.
    std::vector<uint32_t> settledPicture() {
        std::vector<uint32_t> last;
        for (int i = 0; i < 50; ++i) {
            plugin.idle();
            server.sync();
            std::vector<uint32_t> now = server.image(child());
            if (!now.empty() && now == last) return now;
            last = std::move(now);
            usleep(10000);
        }
        return last;
    }
    void openShown() {
        ASSERT_EQ(plugin.open(window), 1);
        plugin.idle();
        ASSERT_NE(child(), 0u);
    }

    vuhost::VstHost host;
    XServer server;
    PluginInstance plugin;
    uint32_t window = 0;
    std::vector<std::pair<int, int>> sizeRequests;
};

TEST_F(X11Editor, TheEditorIsAChildOfTheHostWindowOfItsSizeAndGrowsWithTheSizeButton) {
    openShown();
    const uint32_t ours = child();
    EXPECT_EQ(server.size(ours), std::make_pair(250, 303));
    auto tree = server.children(window);
    EXPECT_EQ(tree.size(), 1u);

    // The size button, clicked through the server.
    server.click(ours, 250 - 45, 303 - 10);
    EXPECT_TRUE(idleUntil([&] { return server.size(child()) == std::make_pair(340, 400); }));
    ASSERT_EQ(sizeRequests.size(), 1u);
    EXPECT_EQ(sizeRequests[0], std::make_pair(340, 400));
    EXPECT_EQ(plugin.rect(), std::make_pair(340, 400));
    EXPECT_EQ(server.size(child()), std::make_pair(340, 400));

    plugin.close();
    EXPECT_TRUE(server.children(window).empty()) << "the child window outlived the editor";
}

TEST_F(X11Editor, ParentsThatNameNoWindowGetNoEditorOnScreen) {
    const uint32_t gone = server.createWindow(0, 0, 10, 10);
    server.destroyWindow(gone);
    const uint32_t pixmap = server.createPixmap();
    int notAWindow = 0;
    const struct {
        const char* what;
        uintptr_t handle;
    } cases[] = {
        {"handle 0", 0},
        {"a destroyed window", gone},
        {"a pixmap", pixmap},
        {"a number beyond X resource ids", uintptr_t(0x7FFFFFFF)},
        {"a pointer of the host's", reinterpret_cast<uintptr_t>(&notAWindow)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plugin.open(c.handle), 0);
        EXPECT_EQ(plugin.rect(), std::make_pair(250, 303));
        plugin.idle(3);
        plugin.close();
        EXPECT_TRUE(server.children(window).empty());
    }
    EXPECT_EQ(notAWindow, 0);
    // The editor still comes up where there is a window.
    openShown();
}

TEST_F(X11Editor, NoDisplayOrADeadOneGetsNoEditorOnScreenQuickly) {
    SilentServer silent;
    ASSERT_FALSE(silent.display().empty());
    const struct {
        const char* what;
        std::string display;
    } cases[] = {
        {"DISPLAY unset", ""},
        {"DISPLAY naming no server", ":799"},
        {"DISPLAY naming a server that never answers", silent.display()},
        {"DISPLAY that is no display name", "not a display"},
    };
    // The editor's own opening (images, fonts) takes its time on a slow build; what the display
    // adds is measured against an open where there is no display to ask.
    std::chrono::steady_clock::duration baseline{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnvironment variable("DISPLAY", c.display.empty() ? nullptr : c.display.c_str());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(plugin.open(window), 0);
        const auto took = std::chrono::steady_clock::now() - start;
        if (c.display.empty()) baseline = took;
        // Nothing there fails at once, a server that never answers after half a second; a
        // second's margin keeps a busy machine from failing.
        EXPECT_LT(took - baseline, std::chrono::milliseconds(1500));
        plugin.idle(2);
        plugin.close();
    }
    openShown(); // the display is back
}

// A live server that is slow to take a new connection (a busy machine) leaves the editor without a
// window at the opening; the editor gets it at an idle once the server has answered, whole, and no
// idle waits for the server meanwhile.
TEST_F(X11Editor, AServerSlowToAnswerGetsTheEditorOnceItAnswers) {
    // Bytes flow from 1500 ms after this point: no window can come before.
    const auto made = std::chrono::steady_clock::now();
    StallingServer slow(1500);
    ASSERT_FALSE(slow.display().empty());
    ScopedEnvironment variable("DISPLAY", slow.display().c_str());
    EXPECT_EQ(plugin.open(window), 0) << "no window while the server has not answered";
    EXPECT_EQ(child(), 0u);
    std::chrono::steady_clock::duration longest{};
    int idles = 0;
    while (child() == 0 && idles < 500) { // 10 s at most
        const auto start = std::chrono::steady_clock::now();
        plugin.idle();
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        ++idles;
        usleep(20000);
    }
    ASSERT_NE(child(), 0u) << "the editor never came on screen";
    // Idle came again and again before the window (a slower machine makes fewer idles in the
    // same time, so the time is what tells that the window waited for the answer).
    EXPECT_GT(idles, 1) << "the window came with the first idle";
    EXPECT_GE(std::chrono::steady_clock::now() - made, std::chrono::milliseconds(1500))
        << "the window came before the server answered";
    EXPECT_LT(longest, std::chrono::milliseconds(400)) << "an idle waited for the server";
    const std::vector<uint32_t> late = settledPicture();
    plugin.close();
    openShown();
    EXPECT_EQ(settledPicture(), late) << "the late editor's picture is the editor's";
}

TEST_F(X11Editor, TheHostDestroyingItsWindowFirstLeavesTheEditorToCloseCleanly) {
    openShown();
    server.destroyWindow(window);
    window = 0;
    plugin.feed(4);
    plugin.idle(3);
    plugin.setParameter(3, 1.0f); // a rebuild with no window left
    plugin.idle(2);
    plugin.close();
    plugin.setParameter(3, 0.0f);
    // And a new window works again.
    window = server.createWindow(40, 30, 250, 303);
    openShown();
}

TEST_F(X11Editor, TheServerGoingAwayLeavesTheEditorRunningAndClosingCleanly) {
    PrivateServer doomedServer; // to be killed under the open editor
    ASSERT_FALSE(doomedServer.display().empty()) << "Xvfb did not start";
    ScopedEnvironment variable("DISPLAY", doomedServer.display().c_str());
    XServer doomed;
    const uint32_t hostWindow = doomed.createWindow(0, 0, 250, 303);
    ASSERT_EQ(plugin.open(hostWindow), 1);
    plugin.idle(2);
    doomedServer.kill();
    plugin.feed(4);
    plugin.idle(3);
    plugin.setParameter(3, 1.0f);
    plugin.idle(2);
    plugin.close();
    plugin.setParameter(3, 0.0f);
}

// The label's field: a click opens it over the label with the whole text selected; keys edit.
struct FieldCase {
    const char* what;
    std::function<void(XServer&, uint32_t child)> keys;
    const char* label;    // afterwards
    uint32_t focusAfter = 0; // where the focus is then: 0 where it was before the field opened
};

TEST_F(X11Editor, TheLabelFieldEditsWithTheKeyboardAndEndsAsTheWindowsFieldDoes) {
    const FieldCase cases[] = {
        {"typing replaces the text, Enter accepts",
         [](XServer& s, uint32_t) { s.type("Mix"); s.tap(kReturn); }, "Mix"},
        {"Backspace", [](XServer& s, uint32_t) {
             s.type("Mix"); s.tap(kBackSpace); s.tap(kReturn); }, "Mi"},
        {"Escape leaves the text as it was",
         [](XServer& s, uint32_t) { s.type("Mix"); s.tap(kEscape); }, "Old"},
        {"Left, Delete, Home, End",
         [](XServer& s, uint32_t) {
             s.type("abc"); s.tap(kLeft); s.tap(kLeft); s.tap(kDelete);
             s.tap(kHome); s.type("X"); s.tap(kEnd); s.type("Y");
             s.tap(kRight); s.tap(kReturn); }, "XacY"},
        {"Left and Right collapse the selection",
         [](XServer& s, uint32_t) {
             s.tap(kRight); s.type("!"); s.tap(kHome); s.tap(kRight);
             s.type("-"); s.tap(kReturn); }, "O-ld!"},
        {"a click elsewhere accepts",
         [](XServer& s, uint32_t c) { s.type("Mix"); s.click(c, kBackgroundX, kBackgroundY); },
         "Mix"},
        {"another window taking the focus accepts",
         [this](XServer& s, uint32_t) { s.type("Mix"); s.focus(window); }, "Mix", window},
        // As in the Windows field; without it the key typed an "a".
        {"Control+A selects the whole text",
         [](XServer& s, uint32_t) { s.tap(kEnd); s.chord(kControlL, 'a'); s.type("Z"); s.tap(kReturn); },
         "Z"},
        {"Control and Alt with a key type nothing",
         [](XServer& s, uint32_t) {
             s.tap(kEnd); s.chord(kControlL, 'v'); s.chord(kAltL, 'b'); s.chord(kControlL, 'x');
             s.chord(kControlL, '1'); s.tap(kReturn); },
         "Old"},
    };
    openShown();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // "Old" first, through the field itself.
        const uint32_t focusBefore = server.inputFocus();
        server.click(child(), kLabelX, kLabelY);
        ASSERT_TRUE(idleUntil([&] { return fieldOpen(); }));
        server.type("Old");
        server.tap(kReturn);
        ASSERT_TRUE(idleUntil([&] { return !fieldOpen(); }));
        ASSERT_EQ(plugin.label(), "Old");

        server.click(child(), kLabelX, kLabelY);
        EXPECT_TRUE(idleUntil([&] { return fieldOpen(); }))
            << "the open field has the keyboard focus";
        c.keys(server, child());
        const uint32_t focusAfter = c.focusAfter ? c.focusAfter : focusBefore;
        EXPECT_TRUE(idleUntil([&] { return server.inputFocus() == focusAfter; }))
            << "the focus went back";
        EXPECT_EQ(plugin.label(), c.label);
    }
}

// A key typed with the pointer over the editor goes to the host's window (its shortcuts, its
// transport), unless the label's field is open: then the field has it, and the host sees none.
TEST_F(X11Editor, KeysReachTheHostUnlessTheLabelFieldIsOpen) {
    openShown();
    const uint32_t keys = XCB_EVENT_MASK_KEY_PRESS;
    xcb_change_window_attributes(server.connection(), window, XCB_CW_EVENT_MASK, &keys);
    server.focus(window); // as a window manager gives the host's window the focus
    const auto keysOfTheHost = [&] {
        plugin.idle(2);
        server.sync();
        int count = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(server.connection())) {
            if ((event->response_type & 0x7F) == XCB_KEY_PRESS &&
                reinterpret_cast<xcb_key_press_event_t*>(event)->event == window)
                ++count;
            std::free(event);
        }
        return count;
    };
    keysOfTheHost(); // nothing waiting before
    server.moveTo(child(), kBackgroundX, kBackgroundY);
    server.type("qw");
    EXPECT_EQ(keysOfTheHost(), 2) << "keys over the editor, field closed";

    server.click(child(), kLabelX, kLabelY);
    ASSERT_TRUE(idleUntil([&] { return fieldOpen(); }));
    server.type("ab");
    server.tap(kReturn);
    ASSERT_TRUE(idleUntil([&] { return !fieldOpen(); }));
    EXPECT_EQ(plugin.label(), "ab");
    EXPECT_EQ(keysOfTheHost(), 0) << "keys typed into the field";

    server.moveTo(child(), kBackgroundX, kBackgroundY);
    server.tap('e');
    EXPECT_EQ(keysOfTheHost(), 1) << "the field closed again";
}

// Where another window covered the editor, an X server without backing store leaves what covered
// it until the editor draws there again: the editor answers the Expose events with its picture.
TEST_F(X11Editor, ItsPictureComesBackWhereAnotherWindowCoveredIt) {
    openShown();
    const std::vector<uint32_t> before = settledPicture();
    ASSERT_FALSE(before.empty());
    const auto [left, top] = server.screenOrigin(child());
    const struct {
        const char* what;
        int x, y, width, height;
    } covers[] = {
        {"a window over the middle", 20, 40, 150, 200},
        {"a window over all of it and beyond", -10, -10, 300, 350},
        {"a window over a corner", 200, 250, 100, 100},
    };
    for (const auto& c : covers) {
        SCOPED_TRACE(c.what);
        const xcb_window_t cover =
            server.createWindow(left + c.x, top + c.y, c.width, c.height, 0xFF00FF);
        plugin.idle();
        ASSERT_NE(server.image(child()), before) << "the cover shows over the editor";
        server.destroyWindow(cover);
        const std::vector<uint32_t> after = settledPicture();
        ASSERT_EQ(after.size(), before.size());
        long differing = 0;
        for (size_t i = 0; i < after.size(); ++i) differing += after[i] != before[i];
        EXPECT_EQ(differing, 0) << "pixels that still show the cover";
    }
}

TEST_F(X11Editor, TheOpenFieldIsDrawnOverTheLabelAndGoesWithIt) {
    openShown();
    const int cornerX = 20, cornerY = 153; // the label's top-left pixel
    const uint32_t label = server.pixelOnceItIs(child(), cornerX, cornerY, false);
    ASSERT_NE(label, 0xFFFFFFu);
    const uint32_t beside = server.pixelOnceItIs(child(), cornerX - 1, cornerY, false);
    server.click(child(), kLabelX, kLabelY);
    ASSERT_TRUE(idleUntil([&] { return fieldOpen(); }));
    EXPECT_EQ(server.pixelOnceItIs(child(), cornerX, cornerY, true), 0xFFFFFFu) << "the field";
    EXPECT_EQ(server.pixelOnceItIs(child(), cornerX - 1, cornerY, false), beside)
        << "nothing beside it";
    server.tap(kEscape);
    ASSERT_TRUE(idleUntil([&] { return !fieldOpen(); }));
    EXPECT_EQ(server.pixelOnceItIs(child(), cornerX, cornerY, false), label) << "the label again";
}

TEST_F(X11Editor, TheFieldTakesNoMoreCharactersThanTheLabelHolds) {
    openShown();
    server.click(child(), kLabelX, kLabelY);
    ASSERT_TRUE(idleUntil([&] { return fieldOpen(); }));
    std::string typed;
    for (int i = 0; i < 260; ++i) typed += char('a' + i % 26);
    server.type(typed);
    server.tap(kTab); // not a character a label holds: nothing
    server.tap(kReturn);
    ASSERT_TRUE(idleUntil([&] { return !fieldOpen(); }));
    EXPECT_EQ(plugin.label(), typed.substr(0, 255));
}

TEST_F(X11Editor, ADragAcrossTheReferenceSwitchFollowsThePointerToItsRelease) {
    openShown();
    const uint32_t ours = child();
    // Headroom switch: 4 slices of 20 pixels from x = 26; press on the first, release on the last.
    server.moveTo(ours, 30, 10);
    server.button(true);
    server.moveTo(ours, 60, 10);
    server.moveTo(ours, 100, 12);
    server.button(false);
    idleUntil([&] { return plugin.parameter(0) == 1.0f; });
    EXPECT_FLOAT_EQ(plugin.parameter(0), 1.0f) << "the last slice, where the button went up";

    // Control and a click: the default value comes back.
    server.key(kControlL, true);
    server.click(ours, 30, 10);
    server.key(kControlL, false);
    idleUntil([&] { return plugin.parameter(0) != 1.0f; });
    EXPECT_NE(plugin.parameter(0), 1.0f);
    EXPECT_NE(plugin.parameter(0), 0.0f) << "a plain click on the first slice would give 0";

    // Another button going down during a drag ends it (the loop must not wait behind it).
    server.moveTo(ours, 30, 10);
    server.button(true);
    server.button(true, 3);
    server.button(false, 3);
    server.moveTo(ours, 100, 10);
    server.button(false);
    idleUntil([&] { return plugin.parameter(0) == 0.0f; });
    plugin.idle(2);
    EXPECT_FLOAT_EQ(plugin.parameter(0), 0.0f) << "the drag ended where the other button went down";
}

// Hosts that run editors on a thread of their own may open, idle and close from different
// threads (never at once); each step here runs on a new thread, the audio on another one.
TEST_F(X11Editor, OpenIdleAndCloseMayComeFromDifferentThreads) {
    std::atomic<bool> feeding{true};
    std::thread audio([&] {
        while (feeding.load()) plugin.feed(1);
    });
    const auto onThread = [](const std::function<void()>& step) { std::thread(step).join(); };
    for (int cycle = 0; cycle < 10; ++cycle) {
        VstIntPtr opened = 0;
        onThread([&] { opened = plugin.open(window); });
        EXPECT_EQ(opened, 1);
        for (int i = 0; i < 3; ++i) onThread([&] { plugin.idle(); });
        if (cycle == 0) {
            server.click(child(), kLabelX, kLabelY); // an open field closes with the editor
            onThread([&] { plugin.idle(); });
        }
        onThread([&] { plugin.close(); });
        EXPECT_TRUE(server.children(window).empty());
    }
    feeding = false;
    audio.join();
}

TEST_F(X11Editor, RepeatedOpenIdleCloseLeavesNoWindowFileDescriptorOrSegmentBehind) {
    openShown(); // the first open loads what stays for the process (fonts, libraries)
    plugin.close();
    const long fds = openDescriptors();
    const long segments = ownSharedSegments();
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(plugin.open(window), 1);
        plugin.feed(1);
        plugin.idle(2);
        plugin.close();
    }
    EXPECT_TRUE(server.children(window).empty());
    EXPECT_EQ(openDescriptors(), fds);
    EXPECT_EQ(ownSharedSegments(), segments);
}

// Pictures go to a local server through two shared memory segments of the editor's size, made
// again when it grows; with RV47T_X11_NO_SHM=1 (as with a remote server) through the requests
// alone. Either way the segments are gone once the editor has closed.
TEST_F(X11Editor, PicturesGoThroughSharedSegmentsUnlessTurnedOffAndNoneOutlivesTheEditor) {
    struct Case {
        const char* noShm;
        int segmentsWhileOpen;
    };
    const Case cases[] = {{nullptr, 2}, {"1", 0}, {"0", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noShm ? c.noShm : "(unset)");
        ScopedEnvironment noShm("RV47T_X11_NO_SHM", c.noShm);
        const long before = ownSharedSegments();
        openShown();
        EXPECT_EQ(ownSharedSegments() - before, c.segmentsWhileOpen);
        plugin.setParameter(3, 1.0f); // the large editor: the segments follow its size
        EXPECT_TRUE(idleUntil([&] { return server.size(child()) == std::make_pair(340, 400); }));
        EXPECT_EQ(ownSharedSegments() - before, c.segmentsWhileOpen);
        plugin.setParameter(3, 0.0f);
        plugin.idle();
        plugin.close();
        EXPECT_EQ(ownSharedSegments(), before);
    }
}

} // namespace
