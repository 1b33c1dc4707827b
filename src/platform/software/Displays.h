// The displays the software renderer uses (Display.h), and the one whose clock and pointer the
// session runs on.
#pragma once

#include "platform/software/Display.h"

#include <span>
#include <vector>

namespace platform::software {

// In the order they are asked whether they know a parent handle.
std::span<Display* const> displays();
// The display with the strongest claim on the session; the first of them when several claim alike.
Display& sessionDisplay();

// The list, asked for once: where the build puts its displays together. The module's (linux/)
// is in a library of its own, so that a program that links the renderer in and brings displays of
// its own (the tests' scripted one) defines this function instead.
std::vector<Display*> moduleDisplays();

} // namespace platform::software
