// A connection to the X server that $DISPLAY names, made within a time limit.
#pragma once

#include <xcb/xcb.h>

namespace platform::x11 {

// The connection, or null: DISPLAY unset or empty, no server there, a refused connection, or no
// answer within `timeoutMs` (a server that hangs must not hang the host's thread). The server is
// asked first on a socket of our own, with the time bounded; only then does XCB connect.
xcb_connection_t* connectBounded(int timeoutMs);

// Whether the server has handled every request sent before, learnt from a round trip that waits
// at most `timeoutMs` (false when it did not answer in time or the connection failed).
bool roundTripBounded(xcb_connection_t* connection, int timeoutMs);

} // namespace platform::x11
