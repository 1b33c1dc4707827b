/*
 * Reads the screen scale factor from the X resource database. `screenScale` asks for the root
 * window's RESOURCE_MANAGER string, passes it to `scale::xftDpi` and converts the dpi it finds
 * with `scale::scaleOfDpi`. `defaultScreenScale` first checks with a ServerProbe that the server
 * of $DISPLAY answers within the caller's bound, and only then connects, reads the first screen
 * and disconnects.
 */
#include "platform/x11/X11Resources.h"

#include "platform/x11/X11Connect.h"
#include "platform/x11/X11ServerProbe.h"
#include "scale/ScaleFactor.h"
#include "scale/XftDpi.h"

#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform::x11 {

namespace {
constexpr int kReplyTimeoutMs = 250; // the longest the host's thread waits for the database
} // namespace

std::optional<double> screenScale(xcb_connection_t* connection, const xcb_screen_t* screen) {
    if (!connection || !screen) return std::nullopt;
    // The whole database: desktops keep it well under a megabyte (lengths count 32-bit units).
    constexpr uint32_t kLongs = 1u << 18;
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, kLongs);
    const auto reply = replyWithin(connection, cookie, &xcb_get_property_reply, kReplyTimeoutMs);
    // Format 8 means the value is bytes; any other type or format, or a missing answer, gives
    // none.
    if (!reply || reply->format != 8 || reply->type != XCB_ATOM_STRING) return std::nullopt;
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    if (!text || length <= 0) return std::nullopt;
    const std::optional<double> dpi = scale::xftDpi(std::string_view(text, std::size_t(length)));
    return dpi ? scale::scaleOfDpi(*dpi) : std::nullopt;
}

std::optional<double> defaultScreenScale(int timeoutMs) {
    const char* name = std::getenv("DISPLAY");
    // An unset or empty DISPLAY names no server.
    if (!name || !*name) return std::nullopt;
    ServerProbe probe(name);
    // Both a probe still waiting at the timeout and a failed probe give none, so no connection is
    // attempted to a server that did not answer.
    if (probe.wait(timeoutMs) != ServerProbe::State::Answered) return std::nullopt;
    xcb_connection_t* connection = connectToAnswered(name);
    if (!connection) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::optional<double> factor = screenScale(connection, screen);
    // The factor is a plain value, so the connection can be closed before it is returned.
    xcb_disconnect(connection);
    return factor;
}

} // namespace platform::x11
