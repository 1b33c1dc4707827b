// The test's own connection to the X server: input given through XTEST as a user's hand gives it,
// and what the server knows about windows (children, geometry, position on the screen).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace linuxhost {

// Keysyms the tests type.
enum Key : std::uint32_t {
    kBackSpace = 0xff08,
    kReturn = 0xff0d,
    kEscape = 0xff1b,
    kShiftL = 0xffe1,
    kControlL = 0xffe3,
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

    std::vector<xcb_window_t> children(xcb_window_t window);
    // Geometry relative to the parent; all zero for a window that does not exist.
    Geometry geometry(xcb_window_t window);
    bool viewable(xcb_window_t window);
    // The properties a window carries (any client may set them; they outlive the client).
    std::vector<xcb_atom_t> properties(xcb_window_t window);
    // A window's origin on the screen.
    std::pair<int, int> screenOrigin(xcb_window_t window);

    // The pointer to a point of `window`, the left button, keys by keysym (Shift for capitals).
    void moveTo(xcb_window_t window, int x, int y);
    void button(bool down);
    void key(std::uint32_t keysym, bool down);
    void tap(std::uint32_t keysym);
    void type(const std::string& text);
    // Waits until the server has carried out everything sent so far.
    void sync();

private:
    std::uint8_t keycode(std::uint32_t keysym, bool* shifted = nullptr);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::uint8_t minKeycode_ = 0;
    std::uint8_t keysymsPerKeycode_ = 0;
    std::vector<std::uint32_t> keymap_;
};

} // namespace linuxhost
