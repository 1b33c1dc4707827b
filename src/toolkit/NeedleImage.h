// A needle strip shown above scale 1. Instead of 130 frames of pixels (a large strip at scale 2
// would hold 72 MiB) it keeps one frame and draws the needle of the frame a meter asks for when
// that is not the one it holds (skin::drawNeedle).
#pragma once

#include "platform/Graphics.h"
#include "skin/NeedleRaster.h"
#include "skin/ScaledImages.h"
#include "toolkit/CReferenceCounter.h"

#include <cstddef>
#include <cstdint>

namespace toolkit {

class NeedleImage : private LiveCounter<NeedleImage> {
public:
    // Frames of width x height device pixels at `factor`.
    NeedleImage(const skin::NeedleStrip& strip, double factor, int32_t width, int32_t height);
    ~NeedleImage();
    NeedleImage(const NeedleImage&) = delete;
    NeedleImage& operator=(const NeedleImage&) = delete;

    // The platform bitmap holding frame n; null when none could be made.
    platform::Object frame(int32_t n);

    // Process-wide: the pixel bytes the needle images hold.
    static std::size_t liveBytes();

private:
    skin::NeedleStrip strip;
    double factor;
    int32_t width, height;
    platform::Object bitmap = nullptr;
    uint8_t* bits = nullptr;
    int32_t shown = -1;        // the frame the pixels hold
    skin::PixelRect written{}; // where its needle is: all that is not transparent
};

} // namespace toolkit
