/*
 * Builds a needle meter's scale and maps levels onto it. Each mark's threshold is the linear level
 * of its VU value, shifted by the reference and by kMarkOffsetDb. A level becomes a film-strip
 * frame by linear interpolation between the marks on either side of it.
 */
#include "meter/NeedleScale.h"

#include <cmath>

namespace meter {

NeedleScale::NeedleScale(const FrameTable& frames) {
    for (std::size_t i = 0; i < kScaleMarkCount; ++i) {
        marks[i].frame = frames[i];
    }
    setReferenceLevel(kDefaultReferenceDb);
}

void NeedleScale::setReferenceLevel(double referenceDb) {
    for (std::size_t i = 0; i < kScaleMarkCount; ++i) {
        // With the default reference, the 0 VU mark gives db = (0 - 18) - 0.8333 = -18.8333, which
        // is a threshold of about 0.114.
        const double db = (kScaleMarksDb[i] + referenceDb) - kMarkOffsetDb;
        marks[i].threshold.store(std::exp(db * kDbToLog), std::memory_order_relaxed);
    }
}

uint32_t NeedleScale::frameFor(double level) const {
    // One read of each threshold, so that a reference change running meanwhile cannot make the
    // interpolation leave the interval it found.
    std::array<double, kScaleMarkCount> thr;
    FrameTable frames;
    for (std::size_t i = 0; i < kScaleMarkCount; ++i) {
        thr[i] = marks[i].threshold.load(std::memory_order_relaxed);
        frames[i] = marks[i].frame;
    }
    return frameForScaledLevel(level * kLevelScale, thr, frames);
}

uint32_t NeedleScale::frameForScaledLevel(double v, const std::array<double, kScaleMarkCount>& thr,
                                          const FrameTable& frames) {
    if (v < 0.0) {
        v = 0.0;
    }
    double f;
    if (v < thr[0]) {
        f = (v / thr[0]) * static_cast<double>(frames[0]);
    } else {
        std::size_t i = 1;
        // Stops at the first threshold above v. A NaN is above nothing, so it runs to the end.
        while (i < kScaleMarkCount && !(thr[i] > v)) {
            ++i;
        }
        if (i == kScaleMarkCount) {
            return frames[kScaleMarkCount - 1]; // at or above the last mark, or NaN
        }
        const uint32_t span = frames[i] - frames[i - 1];
        f = static_cast<double>(frames[i - 1]) +
            ((v - thr[i - 1]) / (thr[i] - thr[i - 1])) * static_cast<double>(span);
    }
    // Truncates, so a level just short of a mark stays on the frame below it.
    return static_cast<uint32_t>(f);
}

} // namespace meter
