// Our connections to the X server: made once a server has answered, and the round trips on them,
// each bounded in time.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform::x11 {

// XCB's connection to the display `name`, or null when it fails. Its connection setup waits for
// the server's answer without a time limit (XCB offers no other way): ask only a server that a
// ServerProbe has just seen answer.
xcb_connection_t* connectToAnswered(const char* name);

// Whether the server has handled every request sent before, learnt from a round trip that waits
// at most `timeoutMs` (false when it did not answer in time or the connection failed). Replies to
// requests sent before it are then at hand: taking them no longer waits.
bool roundTripBounded(xcb_connection_t* connection, int timeoutMs);

template <class Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply> ReplyPtr<Reply> owned(Reply* reply) { return {reply, &std::free}; }

// The reply to one request sent just before, waiting at most `timeoutMs`: null when the server
// did not answer in time (its reply is dropped when it comes) or answered with an error.
template <class Cookie, class Reply>
ReplyPtr<Reply> replyWithin(xcb_connection_t* connection, Cookie cookie,
                            Reply* (*take)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                            int timeoutMs) {
    if (!roundTripBounded(connection, timeoutMs)) {
        xcb_discard_reply(connection, cookie.sequence);
        return owned<Reply>(nullptr);
    }
    xcb_generic_error_t* error = nullptr;
    Reply* reply = take(connection, cookie, &error);
    std::free(error);
    return owned(reply);
}

} // namespace platform::x11
