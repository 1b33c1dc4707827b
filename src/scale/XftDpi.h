// The screen's dots per inch as X11 desktops publish them: the resource Xft.dpi in the root
// window's RESOURCE_MANAGER property (what `xrdb -query` prints), which Xfce, KDE and GNOME set
// from their scale setting and i3 users set by hand.
#pragma once

#include <optional>
#include <string_view>

namespace scale {

// The value of Xft.dpi in the text of a RESOURCE_MANAGER property (lines "name:\tvalue"); nothing
// when no entry names it or its value is no positive number. Entries that name it loosely
// ("Xft*dpi", "*dpi") count as the resource manager counts them: an entry naming the
// application class beats one that leaves it out, and among equals the last one wins.
std::optional<double> xftDpi(std::string_view resourceManager);

} // namespace scale
