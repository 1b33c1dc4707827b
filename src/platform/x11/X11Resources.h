// The scale factor X11 desktops set for a screen: Xft.dpi in the resource database they keep in
// the root window's RESOURCE_MANAGER property, over 96.
#pragma once

#include <xcb/xcb.h>

#include <optional>

namespace platform::x11 {

// Reads the property of `screen`'s root window (one request, its answer waited for within a
// bound); none when the property or its Xft.dpi is missing or unusable, or no answer came.
std::optional<double> screenScale(xcb_connection_t* connection, const xcb_screen_t* screen);

// The same for the first screen of the display $DISPLAY names, on a connection made for the
// question and closed again, once the server has answered a probe within `timeoutMs`.
std::optional<double> defaultScreenScale(int timeoutMs);

} // namespace platform::x11
