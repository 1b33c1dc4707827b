// The editor on an X server: what the software backend asks of it. A host's X11 window id is one
// more kind of parent handle for the software backend's stand-in windows (see HeadlessDisplay.h):
// the X11 side serves the same display table for such handles, on a connection of its own per
// host window, and adds the input, the clock and the text field's drawing and focus.
#pragma once

#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/headless/HeadlessDisplay.h"

#include <cstdint>

namespace platform::x11 {

// The display table for X11 window ids. isWindow connects to $DISPLAY (bounded in time) and asks
// the server whether the number names a window; it never touches the handle otherwise.
const RvHeadlessDisplay* display();

// True while an editor is shown on an X server.
bool active();

// The monotonic millisecond clock (wrapping) and a real sleep.
uint32_t tickCount();
void sleep(uint32_t milliseconds);

// While an editor is shown on an X server: the buttons and modifiers, or the pointer position (in
// the software backend's screen coordinates), as the server's events in their order give them to
// a mouse loop (see Session). Leave everything as it is otherwise.
void pointerButtons(RawMouseState& state);
void pointerPosition(int& x, int& y);

// The X11 window the editor in the host window `handle` shows its pictures in (a child of that
// window, made with the first picture); 0 when there is none.
uint32_t shownWindow(const void* handle);

// Reads and delivers the waiting events of the editor in the host window `handle`, then the
// software backend's paint requests there; never blocks.
void processEvents(const void* handle);

// The software text field opened or closed: the X11 side draws it over the window it lies in and
// gives it the keyboard focus, or gives the focus back and removes the drawing.
void editFieldOpened(Window field);
void editFieldClosed(Window field);

} // namespace platform::x11
