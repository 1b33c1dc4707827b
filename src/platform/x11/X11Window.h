// An editor's window on an X server: our own connection, the child window we make in the host's
// window, the pictures we send it (only the tiles that changed) and the events we read from it.
#pragma once

#include "platform/Graphics.h"
#include "platform/x11/X11ImageSender.h"
#include "platform/x11/X11Keymap.h"
#include "platform/x11/X11PointerQueue.h"
#include "platform/x11/X11TileDiff.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::x11 {

class X11Window {
public:
    // A window for the host window `id` on `connection` (which it takes over, null or not), or
    // null: no connection, a server that does not answer its questions in time, an id that names
    // no window there, or a screen whose pixels are not 32-bit words of 24-bit colour (all servers
    // of today's desktops have them).
    //
    // Every round trip here waits a bounded time (a quarter of a second at most, 100 ms for the
    // segments of pictures). Two waits on the host's thread have no bound: the connection's own
    // setup (connectToAnswered, asked only of a server that has just answered), and a write to a
    // server that has stopped reading once the socket's buffer is full (XCB blocks in the write;
    // a picture without shared memory is the largest request).
    static std::unique_ptr<X11Window> open(uint32_t id, xcb_connection_t* connection);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // The host window and the connection still stand.
    bool usable() const { return !broken && !hostGone; }
    bool hostSize(int32_t& width, int32_t& height) const;
    bool resizeHost(int32_t width, int32_t height);
    int descriptor() const;

    // The picture of the window at (x, y) in the host window: the child window follows its place
    // and size, and only the parts that differ from what the server shows are sent.
    void present(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                 int32_t stride);
    // Where the child window lies in the host window.
    int32_t childX() const { return place[0]; }
    // The child window the pictures are shown in; 0 before the first picture or once it is gone.
    uint32_t childWindow() const { return childGone ? 0 : child; }
    int32_t childY() const { return place[1]; }

    // Reads the waiting events without blocking. With `deliver`, input events are delivered in
    // their order; without (a mouse loop of a delivered press is running), they wait.
    void readEvents(PointerQueue::Receiver& receiver, bool deliver);
    // The pointer as a mouse loop sees it (PointerQueue), in the child window's coordinates.
    const RawMouseState& readButtons();
    void readPosition(int32_t& x, int32_t& y);

    // The keyboard focus to the child window, and back to where it was.
    void takeFocus();
    void returnFocus();

    // The scale factor the desktop sets for the host window's screen (X11Resources.h).
    std::optional<double> screenScale();

private:
    X11Window() = default;
    bool check(); // false once the connection failed: nothing more is sent
    void makeChild(int32_t x, int32_t y, int32_t width, int32_t height);
    // Tells the host's window manager and toolkit that the child keeps this size.
    void fixSize(int32_t width, int32_t height);
    void send(const std::vector<IRect>& areas);
    void drain();
    void handle(xcb_generic_event_t* event);
    void sendExposed();
    xcb_get_keyboard_mapping_cookie_t askKeymap();
    void takeKeymap(xcb_get_keyboard_mapping_cookie_t cookie);

    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    Keymap keymap;
    uint32_t host = 0, child = 0, gc = 0;
    bool broken = false, hostGone = false, childGone = false;
    std::unique_ptr<ImageSender> sender;
    int32_t hostWidth = 0, hostHeight = 0;
    int32_t place[4] = {0, 0, 0, 0}; // child x, y, width, height
    TileDiff shown;
    std::vector<IRect> exposed;
    PointerQueue pointer;
    uint32_t focusBefore = 0;
    bool focusTaken = false;
};

} // namespace platform::x11
