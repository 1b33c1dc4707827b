// The display of an editor that has no window on any display: its own millisecond clock, which
// only sleeps move (nothing on screen waits for real time), and no pointer.
#pragma once

#include "platform/software/Display.h"

namespace platform::headless {

software::Display& offscreenDisplay();

} // namespace platform::headless
