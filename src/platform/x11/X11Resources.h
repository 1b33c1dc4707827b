// The scale factor X11 desktops set for a screen: Xft.dpi in the resource database they keep in
// the root window's RESOURCE_MANAGER property, over 96.
#pragma once

#include <xcb/xcb.h>

#include <optional>

namespace platform::x11 {

// Reads the property of `screen`'s root window (one request, its answer waited for); none when
// the property or its Xft.dpi is missing or unusable.
std::optional<double> screenScale(xcb_connection_t* connection, const xcb_screen_t* screen);

// The same for the first screen of the display $DISPLAY names, on a connection made for the
// question and closed again; none when the server has not answered within `timeoutMs`.
std::optional<double> defaultScreenScale(int timeoutMs);

} // namespace platform::x11
