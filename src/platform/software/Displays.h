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

// The module's own list: where the build puts its displays together (linux/).
std::vector<Display*> moduleDisplays();
// Another list in place of the module's, for a program that links the renderer in and brings
// displays of its own (the tests' scripted one). Called while no window of the renderer is open.
void useDisplays(std::vector<Display*> list);

} // namespace platform::software
