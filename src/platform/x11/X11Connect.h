// A connection to the X server that $DISPLAY names, made within a time limit.
#pragma once

#include <xcb/xcb.h>

namespace platform::x11 {

// The connection, or null: DISPLAY unset or empty, no server there, a refused connection, or no
// answer within `timeoutMs` (a server that hangs must not hang the host's thread; the late attempt
// then closes its connection itself).
xcb_connection_t* connectBounded(int timeoutMs);

} // namespace platform::x11
