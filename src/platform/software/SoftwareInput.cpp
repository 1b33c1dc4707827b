// The pointer, the clock and the settings: the session's display has them (Displays.h).
#include "platform/Input.h"
#include "platform/software/Displays.h"

namespace platform {

using software::sessionDisplay;

RawMouseState readRawMouseState() { return sessionDisplay().pointerButtons(); }

uint32_t tickCount() { return sessionDisplay().tickCount(); }

void sleepMs(uint32_t milliseconds) { sessionDisplay().sleep(milliseconds); }

uint32_t doubleClickTime() { return sessionDisplay().doubleClickTime(); }

void cursorPosition(int32_t& x, int32_t& y) { sessionDisplay().pointerPosition(x, y); }

} // namespace platform
