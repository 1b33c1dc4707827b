/*
 * Works out where each catalogue image comes from at a given scale factor, and resamples film
 * strips frame by frame. planImage combines the catalogue layout with the stored steps to choose
 * among the editor's own image, a stored step, the 3.0 image resampled, or a needle drawn at run
 * time. resampleFrames then does the resampling for the Resampled case. needleStrip supplies the
 * meter and needle style for the strips that are drawn.
 */
#include "skin/ScaledImages.h"

#include "skin/StoredScales.h"

#include <algorithm>
#include <cmath>

namespace skin {

std::optional<ImageLayout> catalogueLayout(int id) {
    switch (id) {
    case 101: return ImageLayout{250, 303, 303};
    case 102:
    // A height that is a multiple of frameHeight makes a film strip: 102 and 103 have 11700 / 90 =
    // 130 frames, while 101 has one.
    case 103: return ImageLayout{190, 11700, 90};
    case 104: return ImageLayout{80, 80, 20};
    case 105: return ImageLayout{60, 60, 20};
    case 106: return ImageLayout{40, 40, 20};
    case 107: return ImageLayout{50, 40, 20};
    case 108: return ImageLayout{210, 20, 20};
    case 109: return ImageLayout{28, 56, 28};
    case 201: return ImageLayout{340, 400, 400};
    case 202:
    case 203: return ImageLayout{280, 16900, 130};
    case 208: return ImageLayout{300, 30, 30};
    case 209: return ImageLayout{40, 80, 40};
    default: return std::nullopt;
    }
}

bool isNeedleStrip(int id) { return id == 102 || id == 103 || id == 202 || id == 203; }

std::optional<NeedleStrip> needleStrip(int id) {
    if (!isNeedleStrip(id))
        return std::nullopt;
    // Ids in the 200s take the large meter; hold is true only for 103 and 203.
    const bool large = id / 100 == 2, hold = id % 100 == 3;
    const MeterGeometry geometry = large ? largeMeter() : smallMeter();
    return NeedleStrip{geometry, needleStyle(geometry, large, hold)};
}

std::optional<ScaledImagePlan> planImage(int id, double factor) {
    const std::optional<ImageLayout> layout = catalogueLayout(id);
    if (!layout)
        return std::nullopt;
    // A non-finite factor falls back to 1, and others are held to the range 1 to scaleOfStep(8) =
    // 3.
    factor = std::isfinite(factor) ? std::clamp(factor, 1.0, scaleOfStep(kScaledSteps)) : 1.0;
    ScaledImagePlan plan;
    plan.frames = layout->frames();
    plan.width = int(std::lround(layout->width * factor));
    plan.frameHeight = int(std::lround(layout->frameHeight * factor));
    // For example, 2.0 is step 4, so image 101 is Stored as 4101. 1.3 lies between steps, so it is
    // Resampled from 8101. The needle test comes after step 0, so needle strips at 1 still use
    // their own image.
    const int step = storedStep(factor);
    if (step == 0) {
        plan.way = ScaledImagePlan::Way::Own;
        plan.resourceId = id;
    } else if (isNeedleStrip(id)) {
        plan.way = ScaledImagePlan::Way::Drawn;
    } else if (step > 0) {
        plan.way = ScaledImagePlan::Way::Stored;
        plan.resourceId = scaledResourceId(id, step);
    } else {
        plan.way = ScaledImagePlan::Way::Resampled;
        plan.resourceId = scaledResourceId(id, kScaledSteps);
    }
    return plan;
}

void resampleFrames(const PixelView& src, int frames, const MutablePixelView& dst, const Kernel& kernel) {
    if (frames <= 0 || src.height < frames || dst.height < frames)
        return;
    // Integer division: 109 at 3.0 has 168 rows in 2 frames, so srcFrame is 84. At 1.3 the
    // destination has 2 x 36 rows, so dstFrame is 36. Rows left over below the last whole frame
    // are not written.
    const int srcFrame = src.height / frames, dstFrame = dst.height / frames;
    for (int n = 0; n < frames; ++n)
        resample({src.row(n * srcFrame), src.width, srcFrame, src.stride},
                 {dst.row(n * dstFrame), dst.width, dstFrame, dst.stride}, kernel);
}

} // namespace skin
