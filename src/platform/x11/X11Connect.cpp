/*
 * Connects to an X server and runs round trips that give up at a deadline: a cheap request is
 * sent, and the connection's socket is polled until its reply or error arrives.
 */
#include "platform/x11/X11Connect.h"

#include <xcb/xcbext.h>

#include <poll.h>

#include <cerrno>
#include <chrono>

namespace platform::x11 {

xcb_connection_t* connectToAnswered(const char* name) {
    xcb_connection_t* c = xcb_connect(name, nullptr);
    if (xcb_connection_has_error(c)) {
        // A failed xcb_connect still returns an object that must be disconnected.
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

bool roundTripBounded(xcb_connection_t* connection, int timeoutMs) {
    if (xcb_connection_has_error(connection)) return false;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The server handles requests in order, so once this reply comes back, every earlier request
    // has been handled.
    const unsigned int request = xcb_get_input_focus(connection).sequence;
    if (xcb_flush(connection) <= 0) return false;
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        const int done = xcb_poll_for_reply(connection, request, &reply, &error);
        std::free(reply);
        std::free(error);
        if (done) return true;
        if (xcb_connection_has_error(connection)) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{xcb_get_file_descriptor(connection), POLLIN, 0};
        // An interrupted poll just loops, and the remaining time is worked out again on each pass.
        if (poll(&p, 1, int(left)) < 0 && errno != EINTR) return false;
    }
}

} // namespace platform::x11
