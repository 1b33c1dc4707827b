// The test's own connection to the X server: host windows, what the server knows about windows
// (children, geometry, pixels, properties, the focus), and input given through XTEST as a user's
// hand gives it. Plus an X server of a test's own, to be stopped under an open editor.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace x11test {

// Keysyms the tests type.
enum Key : std::uint32_t {
    kTab = 0xff09,
    kBackSpace = 0xff08,
    kReturn = 0xff0d,
    kEscape = 0xff1b,
    kHome = 0xff50,
    kLeft = 0xff51,
    kRight = 0xff53,
    kEnd = 0xff57,
    kShiftL = 0xffe1,
    kControlL = 0xffe3,
    kAltL = 0xffe9,
    kDelete = 0xffff,
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
};

class XServer {
public:
    // Connects to $DISPLAY; aborts the test run (with the reason) when that fails or XTEST is
    // missing, since nothing in these tests can run without both.
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }

    // A mapped top-level window at (x, y) of the screen, filled with `pixel` (0x00RRGGBB on the
    // 24-bit screens of the tests).
    xcb_window_t createWindow(int x, int y, int width, int height, std::uint32_t pixel = 0);
    void destroyWindow(xcb_window_t window);
    void resizeWindow(xcb_window_t window, int width, int height);
    xcb_pixmap_t createPixmap();

    std::vector<xcb_window_t> children(xcb_window_t window);
    // Geometry relative to the parent; all zero for a window that does not exist.
    Geometry geometry(xcb_window_t window);
    std::pair<int, int> size(xcb_window_t window) {
        const Geometry g = geometry(window);
        return {g.width, g.height};
    }
    bool viewable(xcb_window_t window);
    // The properties a window carries (any client may set them; they outlive the client).
    std::vector<xcb_atom_t> properties(xcb_window_t window);
    // A window's origin on the screen.
    std::pair<int, int> screenOrigin(xcb_window_t window);
    // The window's pixels as 0x00RRGGBB, top-down rows; empty when it cannot be read.
    std::vector<std::uint32_t> image(xcb_window_t window);
    // One pixel of the window, read until it is white (or, with `white` false, anything else) or
    // a generous while has passed: the server handles the plug-in's requests on the plug-in's
    // connection, a moment after the plug-in made them. 0xFFFFFFFF outside the window.
    std::uint32_t pixelOnceItIs(xcb_window_t window, int x, int y, bool white);
    xcb_window_t inputFocus();
    void focus(xcb_window_t window);

    // The pointer to a point of `window`, a button (1 left, 3 right), a click of it there; keys
    // by keysym, with Shift for those on a key's shifted level.
    void moveTo(xcb_window_t window, int x, int y);
    void button(bool down, int number = 1);
    void click(xcb_window_t window, int x, int y, int number = 1);
    void key(std::uint32_t keysym, bool down);
    void tap(std::uint32_t keysym);
    // A key tapped while a modifier key (Control, Alt) is held.
    void chord(std::uint32_t modifier, std::uint32_t keysym);
    // Latin-1 characters, whose keysyms equal their codes.
    void type(const std::string& text);
    // Waits until the server has carried out everything sent so far.
    void sync();
    // A left click at a point of `window` as a hand gives it to a host: the button goes down and
    // stays down until heldUntil() holds (asked on another thread) or 5 s passed, and comes up
    // from that thread, while this one keeps the host's loop going with idle() (a control may
    // follow the held button inside it); one more idle() takes the release.
    void clickHeld(xcb_window_t window, int x, int y, const std::function<bool()>& heldUntil,
                   const std::function<void()>& idle);

private:
    std::uint8_t keycode(std::uint32_t keysym, bool* shifted = nullptr);

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t root_ = 0;
    std::uint8_t minKeycode_ = 0;
    std::uint8_t keysymsPerKeycode_ = 0;
    std::vector<std::uint32_t> keymap_;
};

// Calls idle() until done() holds (asked between the calls); false after timeoutMs.
bool idleUntil(const std::function<bool()>& done, const std::function<void()>& idle, int timeoutMs);

// An X server of the test's own (Xvfb, 24-bit screen, a display number it picks itself), until
// the test stops it; display() is empty when it did not start.
class PrivateServer {
public:
    // `screen` as Xvfb takes it: width x height x depth.
    explicit PrivateServer(const char* screen = "640x480x24");
    ~PrivateServer() { stop(); }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;
    const std::string& display() const { return display_; }
    // Kills the server at once (as a crash would), leaving its lock and socket behind.
    void kill();
    void stop();

private:
    int pid_ = -1;
    std::string display_;
};

} // namespace x11test
