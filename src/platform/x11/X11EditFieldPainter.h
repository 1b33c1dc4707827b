// The text field on X11 has no native control behind it: we draw it, in place of the control it
// edits, over the picture of the window it lies in.
#pragma once

#include "platform/Graphics.h"

#include <cstdint>
#include <vector>

namespace platform::x11 {

// Draws the software field `field` (white box, its text in its font and alignment, the selection
// highlighted, else a caret) into `pixels`, a window of width x height whose top-left corner lies
// at (originX, originY) on the screen. A field that is gone draws nothing.
void paintEditField(Window field, std::vector<uint32_t>& pixels, int32_t width, int32_t height,
                    int32_t originX, int32_t originY);

} // namespace platform::x11
