// Resampling of premultiplied 32-bit pixels to another size: how the skin, drawn once at a high
// scale, becomes the pictures of a screen with fewer pixels per editor pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace skin {

// Four bytes a pixel, colour premultiplied by the alpha in the fourth byte (the order of the
// three colour bytes does not matter here). stride is the distance in bytes from one row to the
// next and may be negative (rows stored bottom-up).
struct PixelView {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;

    const std::uint8_t* row(int y) const { return data + std::ptrdiff_t(y) * stride; }
};

struct MutablePixelView {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;

    std::uint8_t* row(int y) const { return data + std::ptrdiff_t(y) * stride; }
};

// A resampling filter: weight(t) for a distance t in output pixels, zero from radius on. A
// source pixel's weight is the kernel at its centre, or, for an integrating kernel, the kernel's
// mean over the pixel (an area average).
struct Kernel {
    double radius;
    double (*weight)(double t);
    bool integrate = false;
};

// The filter the skin is resampled with (see resources/README.md for the measurements).
Kernel skinKernel();

// Kernels compared with it.
Kernel boxKernel();        // area average
Kernel triangleKernel();   // linear
Kernel catmullRomKernel(); // cubic, sharper, slight overshoot
Kernel lanczos3Kernel();   // windowed sinc, sharpest, more ringing

// Resamples the whole of src onto the whole of dst: the two views cover the same picture, so
// each axis scales by dst / src. Both views must have a positive size and must not overlap. The
// result stays premultiplied: no colour byte exceeds its alpha byte. Deterministic: integer
// arithmetic after the weights, which are computed the same way on every target.
void resample(const PixelView& src, const MutablePixelView& dst, const Kernel& kernel = skinKernel());

} // namespace skin
