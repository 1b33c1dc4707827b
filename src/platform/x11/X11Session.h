// One editor on an X server: our own connection, the child window we make in the host's window,
// the pictures we send it and the events we read from it.
#pragma once

#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/x11/X11ImageSender.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>


namespace platform::x11 {

// What an event did to the editor: the session reports it, the display delivers it.
class SessionEvents {
public:
    virtual void buttonPressed(int32_t x, int32_t y, int button) = 0; // window coordinates
    virtual void keyPressed(uint32_t keysym) = 0;
    virtual void focusLost() = 0;

protected:
    ~SessionEvents() = default;
};

class Session {
public:
    // A session for the host window `id`, or null: no display, a server that does not answer
    // within `timeoutMs`, an id that names no window there, or a screen whose pixels are not
    // 32-bit words of 24-bit colour (all servers of today's desktops have them).
    static std::unique_ptr<Session> open(uint32_t id, int timeoutMs);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The host window and the connection still stand.
    bool usable() const { return !broken && !hostGone; }
    bool hostSize(int32_t& width, int32_t& height) const;
    // The window the pictures are shown in, a child of the host's; 0 before the first picture.
    uint32_t window() const { return childGone ? 0 : child; }
    bool resizeHost(int32_t width, int32_t height);

    // The picture of the window at (x, y) in the host window: the child window follows its place
    // and size, and only the parts that differ from what the server shows are sent. `overlay`
    // draws over a copy before it is compared (the text field); null when nothing is drawn over.
    using Overlay = void (*)(std::vector<uint32_t>& pixels, int32_t width, int32_t height,
                             void* context);
    void present(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                 int32_t stride, Overlay overlay, void* context);
    // Draws the last picture again with a new overlay (the field changed).
    void represent(Overlay overlay, void* context);

    // Reads the waiting events without blocking. With `deliver`, input events are delivered in
    // their order; without (a mouse loop of a delivered press is running), they wait in order
    // for the pointer reads below and for the next delivery.
    void readEvents(SessionEvents& events, bool deliver);
    // The pointer as a mouse loop sees it, in the child window's coordinates. The first button
    // read after a press is the state of that press; a position read takes the moves that wait;
    // a button read takes a release once the position before it was read, so a loop that reads
    // the position, then the buttons, sees the last place before the release.
    // Another button going down ends a loop too: its press changes the state and stays queued.
    const RawMouseState& readButtons();
    void readPosition(int32_t& x, int32_t& y);

    // The keyboard focus to the child window, and back to where it was.
    void takeFocus();
    void returnFocus();

private:
    Session() = default;
    bool check(); // false once the connection failed: nothing more is sent
    void makeChild(int32_t x, int32_t y, int32_t width, int32_t height);
    // Tells the host's window manager and toolkit that the child keeps this size.
    void fixSize(int32_t width, int32_t height);
    void sendChanges(const uint32_t* next, int32_t stride, bool toSource);
    void sendAreas();
    void drain();
    void handle(xcb_generic_event_t* event);
    void deliverQueued(SessionEvents& events);
    void sendExposed();
    void loadKeymap();
    uint32_t keysym(uint8_t keycode, uint16_t state) const;

    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    std::vector<uint32_t> keymap; // the server's keyboard mapping: keysyms per keycode
    int keysymsPerKeycode = 0;
    uint8_t minKeycode = 0;
    uint32_t host = 0, child = 0, gc = 0;
    bool broken = false, hostGone = false, childGone = false;
    std::unique_ptr<ImageSender> sender;
    int32_t hostWidth = 0, hostHeight = 0;
    int32_t place[4] = {0, 0, 0, 0}; // child x, y, width, height
    std::vector<uint32_t> source;    // the window's last picture
    std::vector<uint32_t> shown;     // what the server shows: the picture with its overlay
    bool overlaid = false;           // shown differs from source where the overlay drew
    std::vector<uint32_t> composed;  // scratch
    std::vector<uint8_t> changedTiles; // scratch: the changed tiles of a band
    std::vector<IRect> areas;        // scratch: the areas to send
    std::vector<IRect> exposed;
    RawMouseState buttons;
    int32_t pointerAt[2] = {0, 0};
    bool freshPress = false; // a press was delivered and its state not read yet
    bool moved = false;      // a position read moved the pointer since the last button read
    uint32_t focusBefore = 0;
    bool focusTaken = false;
    enum class Kind { Press, Release, Motion, Key, FocusLost };
    struct Input {
        Kind kind;
        int32_t x, y;
        uint32_t detail; // button or keysym
        uint16_t state;
    };
    std::deque<Input> queue;
    void apply(const Input& input);
};

} // namespace platform::x11
