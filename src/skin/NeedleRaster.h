// The meter's needle drawn at any scale, as the committed strips show it at scale 1: a soft halo
// and a core with round ends, combined and then made partly transparent as a whole. Above scale 1
// the editor draws the needle with this instead of keeping a strip of 130 frames, which at scale
// 2 would hold 18 MiB a strip for the large meter.
#pragma once

#include "skin/MeterGeometry.h"
#include "skin/Resample.h"

namespace skin {

// A rectangle of pixels, right and bottom exclusive.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

// Draws needle frame `frame` of meter g in style into dst (blue, green, red, alpha), which holds the meter's frame at
// `scale` (dst's size is the frame's size times scale, rounded; the needle is placed by scale
// alone). Pixels the needle covers are overwritten with its premultiplied colour; no other pixel
// is touched. Answers the rectangle of pixels written (empty when the needle misses the frame),
// which is all that needs clearing before the next frame is drawn into the same pixels.
PixelRect drawNeedle(const MeterGeometry& g, const NeedleStyle& style, double frame, double scale,
                     const MutablePixelView& dst);

} // namespace skin
