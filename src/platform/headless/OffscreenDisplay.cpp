/*
 * Keeps the module's one off-screen display in Lasting storage, made at the first call.
 */
#include "platform/headless/OffscreenDisplay.h"

#include "platform/Lasting.h"

namespace platform::headless {

namespace {
constinit Lasting<OffscreenDisplay> moduleOffscreen;
} // namespace

OffscreenDisplay& offscreenDisplay() { return moduleOffscreen.get(); }

} // namespace platform::headless
