// The X server's display through the interface the software renderer sees (Display.h), in this
// process: a host window lent to a client, pictures at a place in it, events read when its
// descriptor wakes and delivered in host window coordinates, the keyboard focus, and a client that
// goes away in the middle of a delivery.
#include "XServer.h"

#include "platform/software/Display.h"
#include "platform/x11/X11Display.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace x11test;
using namespace platform::software;

struct Recorder final : DisplayClient {
    std::vector<std::string> log;
    int paints = 0;
    std::function<void()> onPress;
    void pointerPressed(int32_t x, int32_t y, PointerButton button) override {
        log.push_back("press " + std::to_string(int(button)) + " at " + std::to_string(x) + "," +
                      std::to_string(y));
        if (onPress) onPress();
    }
    void wheelTurned(int32_t x, int32_t y, int notches) override {
        log.push_back("wheel " + std::to_string(notches) + " at " + std::to_string(x) + "," +
                      std::to_string(y));
    }
    void keyPressed(const KeyInput& key) override {
        if (key.kind == KeyInput::Kind::Character)
            log.push_back(std::string("char ") + key.character);
        else if (key.kind == KeyInput::Kind::Cancel)
            log.push_back("cancel");
        else
            log.push_back("key " + std::to_string(int(key.key)));
    }
    void keyboardFocusLost() override { log.push_back("focus lost"); }
    void paintPending() override { ++paints; }
};

class X11DisplaySide : public ::testing::Test {
protected:
    void SetUp() override {
        host = server.createWindow(30, 20, 120, 90);
        ASSERT_TRUE(display.vouchesFor(handle()));
        lent = display.attach(handle(), client);
        ASSERT_NE(lent, nullptr);
        // A picture of 60 x 40 at (7, 5) of the host window: the child window appears there.
        picture.assign(60 * 40, 0xFF204080u);
        lent->present(7, 5, 60, 40, picture.data(), 60);
        ASSERT_EQ(server.children(host).size(), 1u);
        child = server.children(host).front();
    }
    void TearDown() override {
        lent.reset();
        server.destroyWindow(host);
    }
    const void* handle() const { return reinterpret_cast<const void*>(uintptr_t(host)); }
    // Pumps as a host that watches the descriptor does (when it wakes, and on a timer), until
    // `count` deliveries were logged or a generous while passed: the server sends the events a
    // moment after it took the test's input.
    void pumpUntilLogged(size_t count) {
        server.sync();
        for (int i = 0; i < 50 && client.log.size() < count; ++i) {
            pollfd wake{lent->eventDescriptor(), POLLIN, 0};
            poll(&wake, 1, 100);
            lent->pump();
        }
        EXPECT_EQ(client.log.size(), count);
    }

    Display& display = platform::x11::display();
    XServer server;
    Recorder client;
    std::unique_ptr<DisplayWindow> lent;
    std::vector<uint32_t> picture;
    xcb_window_t host = 0, child = 0;
};

TEST_F(X11DisplaySide, APictureShowsInAChildWindowAtItsPlaceAndTheSessionRunsOnTheRealClock) {
    EXPECT_EQ(server.geometry(child), (Geometry{7, 5, 60, 40}));
    std::vector<uint32_t> shown;
    for (int i = 0; i < 100 && shown != std::vector<uint32_t>(60 * 40, 0x204080u); ++i)
        shown = server.image(child);
    EXPECT_EQ(shown, std::vector<uint32_t>(60 * 40, 0x204080u));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(lent->size(width, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(120, 90));

    EXPECT_EQ(display.sessionClaim(), SessionClaim::Screen);
    const uint32_t before = display.tickCount();
    display.sleep(30);
    EXPECT_GE(display.tickCount() - before, 30u);
    lent.reset();
    EXPECT_EQ(display.sessionClaim(), SessionClaim::None) << "no window lent any more";
    EXPECT_TRUE(server.children(host).empty()) << "the child goes with the window";
}

TEST_F(X11DisplaySide, InputWakesTheDescriptorAndComesInHostWindowCoordinates) {
    ASSERT_GE(lent->eventDescriptor(), 0);
    lent->pump(); // nothing waits now
    server.click(child, 10, 12);
    pollfd wake{lent->eventDescriptor(), POLLIN, 0};
    EXPECT_EQ(poll(&wake, 1, 5000), 1) << "the click woke the descriptor";
    pumpUntilLogged(1);
    server.click(child, 3, 4, 3);
    server.moveTo(child, 20, 30);
    server.button(true, 4);
    server.button(false, 4);
    server.button(true, 5);
    server.button(false, 5);
    pumpUntilLogged(4);
    EXPECT_EQ(client.log, (std::vector<std::string>{"press 0 at 17,17", "press 2 at 10,9",
                                                    "wheel 1 at 27,35", "wheel -1 at 27,35"}));
    EXPECT_GE(client.paints, 2) << "paint requests come after the events, at every pump";
    int32_t x = 0, y = 0;
    display.pointerPosition(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(27, 35)) << "the pointer in the host window";
    EXPECT_FALSE(display.pointerButtons().primary);
}

TEST_F(X11DisplaySide, KeysComeWhileTheFocusIsTakenAndTheFocusGoesBackToWhereItWas) {
    server.focus(host);
    lent->takeKeyboardFocus();
    EXPECT_EQ(server.inputFocus(), child);
    server.type("a~");
    server.tap(kEscape);
    server.tap(kReturn);
    server.tap(kTab); // no key of the field's: not delivered
    server.type("b");
    pumpUntilLogged(5);
    EXPECT_EQ(client.log,
              (std::vector<std::string>{"char a", "char ~", "cancel", "key 0", "char b"}));

    const xcb_window_t other = server.createWindow(200, 200, 10, 10);
    server.focus(other);
    pumpUntilLogged(6);
    EXPECT_EQ(client.log.back(), "focus lost");
    server.focus(child);
    lent->returnKeyboardFocus();
    EXPECT_EQ(server.inputFocus(), host) << "back to where it was before the field";
    server.destroyWindow(other);
}

TEST_F(X11DisplaySide, AClientThatGoesInTheMiddleOfADeliveryGetsNothingMore) {
    client.onPress = [this] { lent.reset(); }; // an editor closed in answer to a click
    server.click(child, 10, 10);
    server.click(child, 20, 20);
    pumpUntilLogged(1);
    EXPECT_EQ(lent, nullptr);
    EXPECT_EQ(client.log, std::vector<std::string>{"press 0 at 17,15"}) << "the second click";
    EXPECT_EQ(client.paints, 0);
    EXPECT_TRUE(server.children(host).empty());
    EXPECT_EQ(display.sessionClaim(), SessionClaim::None);
    // The host window is lent again as new.
    ASSERT_TRUE(display.vouchesFor(handle()));
    lent = display.attach(handle(), client);
    EXPECT_NE(lent, nullptr);
}

} // namespace
