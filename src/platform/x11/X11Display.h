// The X server's display: a host's X11 window id is one more kind of parent handle the software
// renderer can show an editor in. Each host window gets a connection of our own (X11Window); the
// display carries the real clock and the pointer as that window's events give it.
#pragma once

#include "platform/software/Display.h"

namespace platform::x11 {

// vouchesFor connects to $DISPLAY (bounded in time) and asks the server whether the number names
// a window; it never touches the handle otherwise.
software::Display& display();

} // namespace platform::x11
