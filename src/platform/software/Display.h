// What the software renderer asks of the world it shows its windows in: a display. The renderer
// draws into windows of its own; a display vouches for the host's window handles, lends those
// windows (size, resize, presented pixels, the event pump, the keyboard focus) and carries the
// session's clock, pointer and settings. The renderer knows displays only through this header.
//
// Displays of the Linux module: the X server's, the headless display a host process offers
// (headless/HeadlessDisplay.h, vuhost's) and the plain off-screen one; tests use a scripted one.
// Everything here is called on the thread that owns the editor's windows (a host's GUI thread),
// except sessionClaim(), tickCount(), allows() and counted(), which any thread that draws may call.
//
// Points and sizes are the display's device pixels. The renderer keeps one stand-in window per
// host window it uses, at the origin of its virtual screen; a factor between the toolkit's logical
// coordinates and device pixels, per editor, would belong to the DisplayWindow.
#pragma once

#include "platform/Graphics.h"
#include "platform/Input.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace platform::software {

// The editing keys a text field takes (SelectAll: Control+A).
enum class FieldKey { Enter, Escape, Backspace, Delete, Left, Right, Home, End, SelectAll };

// A key as a display hands it to the open text field: an editing key, a character (Windows-1252
// code), or the end of the edit without its changes (what Escape does on an X server).
struct KeyInput {
    enum class Kind { Key, Character, Cancel };
    Kind kind = Kind::Key;
    FieldKey key = FieldKey::Enter;
    char character = 0;
};

// The pointer's buttons as a display numbers them.
enum class PointerButton { Primary, Middle, Secondary };

// The renderer's side of one host window: what the display delivers, in the order it happened.
// A delivery may end with the renderer detaching from the window (an editor closed in answer to a
// click): the display checks that it is still attached before the next one.
class DisplayClient {
public:
    // A button went down at (x, y) of the host window.
    virtual void pointerPressed(int32_t x, int32_t y, PointerButton button) = 0;
    // Wheel notches at (x, y) of the host window; positive away from the user.
    virtual void wheelTurned(int32_t x, int32_t y, int notches) = 0;
    // A key for the text field open in this window.
    virtual void keyPressed(const KeyInput& key) = 0;
    // The keyboard focus the renderer took for its text field went elsewhere.
    virtual void keyboardFocusLost() = 0;
    // The host's message loop came by: waiting paint requests are delivered now.
    virtual void paintPending() = 0;

protected:
    ~DisplayClient() = default;
};

// A host window the renderer shows windows in. Destroying it detaches the renderer.
class DisplayWindow {
public:
    virtual ~DisplayWindow() = default;

    // Its client size; false (nothing written) once the host window is gone.
    virtual bool size(int32_t& width, int32_t& height) = 0;
    // Asks the host window for this client size; true when it took it.
    virtual bool resize(int32_t width, int32_t height) = 0;
    // Pixels of a window of the renderer at (x, y) of the host window: top-down rows of opaque
    // 0xAARRGGBB words, `stride` words apart. A host window that is gone takes nothing.
    virtual void present(int32_t x, int32_t y, int32_t width, int32_t height,
                         const uint32_t* pixels, int32_t stride) = 0;
    // A window of the renderer appeared at (x, y), not painted yet: a display whose host expects
    // the plug-in's window at once (an X server's child window) shows it now.
    virtual void windowCreated(int32_t /*x*/, int32_t /*y*/, int32_t /*width*/, int32_t /*height*/,
                               const uint32_t* /*pixels*/, int32_t /*stride*/) {}
    // Reads the events the display holds for this window and delivers them, without waiting,
    // then the waiting paint requests. A display whose host pumps the renderer itself (through
    // its own message loop) has nothing to do here. Any time on the window's thread will do: from
    // an editor's idle, a host's timer or a wake-up of eventDescriptor().
    virtual void pump() {}
    // The descriptor that becomes readable when events arrive, for hosts that watch descriptors
    // (-1 when the display has none). Events the connection read along with an answer wait in
    // its queue without waking it: such a host pumps on a timer as well.
    virtual int eventDescriptor() const { return -1; }
    // The renderer's text field in this window opened (keys wanted) or closed (keys no longer
    // wanted; the focus goes back to where it was if the field still had it).
    virtual void takeKeyboardFocus() {}
    virtual void returnKeyboardFocus() {}
};

// How strongly a display claims the session (the clock and the pointer that every window of the
// process reads): a display showing windows on a screen now beats a display the host offers,
// which beats the one off screen.
enum class SessionClaim { None, OffScreen, Host, Screen };

// What the renderer counts and may be refused: graphics objects and text fields are the
// display's resources, as an X server's are a client's.
enum class Resource { Pen, Brush, Font, Bitmap, TextField };

class Display {
public:
    virtual ~Display() = default;

    // Whether `handle` names a live window of this display. Any value may be asked; a display
    // never dereferences a handle it did not make.
    virtual bool vouchesFor(const void* handle) = 0;
    // Lends the window (after vouchesFor answered true) to the renderer, which `client` stands
    // for; null when it cannot be lent.
    virtual std::unique_ptr<DisplayWindow> attach(const void* handle, DisplayClient& client) = 0;
    // Whether vouchesFor, asked again now, may vouch for a handle it turned down only because the
    // display had not answered yet (an X server slow to take a connection). Looked at without
    // waiting, at the idle of an editor that still has no window.
    virtual bool answeredSince(const void* /*handle*/) { return false; }

    virtual SessionClaim sessionClaim() const = 0;
    // The millisecond clock (wrapping), and a sleep on it.
    virtual uint32_t tickCount() = 0;
    virtual void sleep(uint32_t milliseconds) = 0;
    // The buttons and modifiers now, and the pointer's position (host window pixels). A display
    // without a pointer of its own has nothing pressed, at the origin.
    virtual RawMouseState pointerButtons() { return {}; }
    virtual void pointerPosition(int32_t& x, int32_t& y) { x = y = 0; }
    // The system's settings. screenScale: the scale factor the system sets for the screen of
    // the window `handle` names (after vouchesFor), or of the display's default screen when the
    // handle is null; none when it sets none (the factor is then 1 unless a host or the person
    // says otherwise).
    virtual std::optional<double> screenScale(const void* /*handle*/) { return std::nullopt; }
    virtual uint32_t doubleClickTime() { return 500; }
    virtual bool buttonsSwapped() { return false; }
    // Whether a brush or a text field may be made now (when not, the call that makes it answers
    // null, as on a system short of them); and every graphics object made (+1) or freed (-1).
    virtual bool allows(Resource) { return true; }
    virtual void counted(Resource, int /*change*/) {}
};

} // namespace platform::software
