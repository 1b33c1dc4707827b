#include "platform/headless/OffscreenDisplay.h"

namespace platform::headless {

OffscreenDisplay& offscreenDisplay() {
    static OffscreenDisplay display;
    return display;
}

} // namespace platform::headless
