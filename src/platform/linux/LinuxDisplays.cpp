// The displays of the Linux module: the host's headless display first (it knows its own handles),
// then the X server's (any other number may name an X11 window), then off screen.
#include "platform/headless/HostedDisplay.h"
#include "platform/headless/OffscreenDisplay.h"
#include "platform/software/Displays.h"
#include "platform/x11/X11Display.h"

namespace platform::software {

std::vector<Display*> moduleDisplays() {
    return {&headless::HostedDisplay::ofProcess(), &x11::display(), &headless::offscreenDisplay()};
}

} // namespace platform::software
