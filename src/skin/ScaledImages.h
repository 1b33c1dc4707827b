// How each image of the skin is had at a scale factor: the editor's own image at 1, the image
// stored at that step when there is one, the 3.0 image resampled between steps, and for the
// needle strips, no image at all above 1: the needle is drawn (NeedleRaster).
#pragma once

#include "skin/MeterGeometry.h"
#include "skin/Resample.h"

#include <optional>

namespace skin {

// An image of the catalogue in the editor's own pixels: a film strip of frames frameHeight high
// (one frame when frameHeight is the height).
struct ImageLayout {
    int width = 0, height = 0, frameHeight = 0;
    int frames() const { return frameHeight > 0 ? height / frameHeight : 0; }
};

// The layout of catalogue image id (101 to 109, 201 to 209), nothing for any other id.
std::optional<ImageLayout> catalogueLayout(int id);

// True for the four needle strips (102, 103, 202, 203).
bool isNeedleStrip(int id);

// The meter a needle strip belongs to and how its needle looks; nothing for other ids.
struct NeedleStrip {
    MeterGeometry geometry;
    NeedleStyle style;
};
std::optional<NeedleStrip> needleStrip(int id);

struct ScaledImagePlan {
    enum class Way {
        Own,       // the catalogue's image, decoded as it is (factor 1)
        Stored,    // the image stored at this factor's step, decoded as it is
        Resampled, // the image stored at 3.0, decoded and resampled frame by frame
        Drawn,     // a needle strip above 1: each frame drawn when it is shown
    };
    Way way = Way::Own;
    int resourceId = 0;      // what to decode (not for Drawn)
    int frames = 1;
    int width = 0;           // device pixels
    int frameHeight = 0;     // device pixels of each frame; the image is frames x frameHeight high
};

// How catalogue image id is had at factor (1 to 3; values outside are clamped). Nothing for ids
// outside the catalogue: those are only ever had as they are.
std::optional<ScaledImagePlan> planImage(int id, double factor);

// Resamples a decoded strip of `frames` equal frames onto dst frame by frame: each of dst's
// frames (dst.height / frames rows) shows only its own source frame.
void resampleFrames(const PixelView& src, int frames, const MutablePixelView& dst,
                    const Kernel& kernel = skinKernel());

} // namespace skin
