// A needle meter's scale: the level at which the needle stands on each of the twelve marks, for
// the reference level that reads 0 VU, and the mapping of a filter output onto a frame of the
// needle film strip.
//
// A reference change writes every threshold whole while a draw on another thread reads them; a
// draw that sees some old and some new thresholds still answers a frame between the first and
// the last mark's (wrong for that one draw only).
#pragma once

#include "meter/MeterConstants.h"
#include "meter/ScaleMark.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace meter {

class NeedleScale {
public:
    // The frames of `frames` on the marks, with the thresholds of kDefaultReferenceDb.
    explicit NeedleScale(const FrameTable& frames);

    NeedleScale(const NeedleScale&) = delete;
    NeedleScale& operator=(const NeedleScale&) = delete;

    // Recomputes every threshold so that `referenceDb` reads 0 VU; frames stay.
    void setReferenceLevel(double referenceDb);
    // The film-strip frame for the filter output `level`: 0 up to the last mark's frame.
    uint32_t frameFor(double level) const;
    // The mapping itself, for a scaled level v (filter output times kLevelScale), thresholds
    // `thr` (ascending) and their frames.
    static uint32_t frameForScaledLevel(double v, const std::array<double, kScaleMarkCount>& thr,
                                        const FrameTable& frames);

    double threshold(std::size_t index) const {
        return marks[index].threshold.load(std::memory_order_relaxed);
    }
    uint32_t frame(std::size_t index) const { return marks[index].frame; }

private:
    std::array<ScaleMark, kScaleMarkCount> marks;
};

} // namespace meter
