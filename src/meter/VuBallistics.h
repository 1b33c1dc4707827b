// The measuring half of a needle meter: a second-order ballistics filter stepped once per audio
// sample, and the mapping of its output onto a frame of the needle film strip.
#pragma once

#include "meter/MeterConstants.h"
#include "meter/ScaleMark.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace meter {

// The two levels of one sample frame: the first for the left meter and LED, the second for the
// right ones.
struct FrameLevels {
    double first;
    double second;
};

class VuBallistics {
public:
    // At rest, with coefficients for `sampleRate` and the scale for the default reference level.
    VuBallistics(float sampleRate, const FrameTable& frames);

    VuBallistics(const VuBallistics&) = delete;
    VuBallistics& operator=(const VuBallistics&) = delete;

    // Audio thread: one filter step with `level`, then the dirty mark.
    void feedLevel(double level) {
        x2 = x1;
        x1 = x0;
        x0 = level;
        y2 = y1;
        y1 = y0.load(std::memory_order_relaxed);
        const double y = (((b1 * x1 + b0 * x0) + b2 * x2) - a1 * y1) - a2 * y2;
        y0.store(y, std::memory_order_relaxed);
        dirty->store(true, std::memory_order_relaxed);
    }
    // Audio thread: `a` fed with the first and `b` with the second level of each frame of a run,
    // to the same state, bit for bit, as feedLevel frame by frame; each output and dirty mark is
    // published once, at the end. The two filters are stepped in one loop, side by side in the two
    // lanes of a vector register, so that their dependency chains overlap. Answers the largest
    // first and second level that is a number (minus infinity when there is none), for the LEDs.
    // `a` and `b` must be different objects.
    static FrameLevels feedRunPair(VuBallistics& a, VuBallistics& b, const FrameLevels* run,
                                   std::size_t count) {
        return feedRunPair(a, b, count, [run](std::size_t n) { return run[n]; });
    }
    // The same with frame n's levels from `levelsAt(n)`, called once per frame in order; the
    // caller may do its own work for the frame there, which then runs beside the filter steps.
    template <typename LevelsAt>
    static FrameLevels feedRunPair(VuBallistics& a, VuBallistics& b, std::size_t count,
                                   LevelsAt&& levelsAt);
    // A meter whose filter runs elsewhere (in another process): shows `level` as its filter output
    // and raises the dirty mark. Must not overlap feedLevel on the same object.
    void showLevel(double level) {
        y0.store(level, std::memory_order_relaxed);
        dirty->store(true, std::memory_order_relaxed);
    }
    // Puts the filter at rest and computes the coefficients for `sampleRate`. Must not overlap
    // feedLevel on the same object.
    void setupFilter(double sampleRate);
    // Recomputes every threshold so that `referenceDb` reads 0 VU; frames stay.
    void setReferenceLevel(double referenceDb);
    // Drawing: the film-strip frame for the current filter output, 0 to the last mark's frame.
    uint32_t currentFrame() const;
    // The mapping itself, for a scaled level v (filter output times kLevelScale), thresholds
    // `thr` (ascending) and their frames.
    static uint32_t frameForScaledLevel(double v, const std::array<double, kScaleMarkCount>& thr,
                                        const FrameTable& frames);

    // The flag feedLevel raises; a control points it at its own dirty flag.
    void setDirtyFlag(std::atomic<bool>* flag) { dirty = flag != nullptr ? flag : &ownDirty; }
    std::atomic<bool>& dirtyFlag() { return *dirty; }

    double level() const { return y0.load(std::memory_order_relaxed); }
    double threshold(std::size_t index) const {
        return marks[index].threshold.load(std::memory_order_relaxed);
    }
    uint32_t frame(std::size_t index) const { return marks[index].frame; }

    struct Coefficients {
        double a1, a2, b0, b1, b2;
    };
    Coefficients coefficients() const { return {a1, a2, b0, b1, b2}; }

private:
    // Two doubles side by side; every operation works on each lane on its own, with the same
    // rounding as the scalar operation.
    using Lanes = double __attribute__((vector_size(16)));

    double x0 = 0.0;
    double x1 = 0.0;
    double x2 = 0.0;
    std::atomic<double> y0{0.0};
    double y1 = 0.0;
    double y2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    std::array<ScaleMark, kScaleMarkCount> marks;

    std::atomic<bool> ownDirty{false};
    std::atomic<bool>* dirty = &ownDirty;

    static_assert(std::atomic<double>::is_always_lock_free);
};

template <typename LevelsAt>
FrameLevels VuBallistics::feedRunPair(VuBallistics& a, VuBallistics& b, std::size_t count,
                                      LevelsAt&& levelsAt) {
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    if (count == 0) {
        return {kNone, kNone};
    }
    const Lanes ca1 = {a.a1, b.a1};
    const Lanes ca2 = {a.a2, b.a2};
    const Lanes cb0 = {a.b0, b.b0};
    const Lanes cb1 = {a.b1, b.b1};
    const Lanes cb2 = {a.b2, b.b2};
    Lanes hx0 = {a.x0, b.x0};
    Lanes hx1 = {a.x1, b.x1};
    Lanes hx2 = {a.x2, b.x2};
    Lanes hy0 = {a.y0.load(std::memory_order_relaxed), b.y0.load(std::memory_order_relaxed)};
    Lanes hy1 = {a.y1, b.y1};
    Lanes hy2 = {a.y2, b.y2};
    Lanes top = {kNone, kNone};
    for (std::size_t n = 0; n < count; ++n) {
        const FrameLevels levels = levelsAt(n);
        const Lanes level = {levels.first, levels.second};
        // feedLevel's step, in its order.
        hx2 = hx1;
        hx1 = hx0;
        hx0 = level;
        hy2 = hy1;
        hy1 = hy0;
        hy0 = (((cb1 * hx1 + cb0 * hx0) + cb2 * hx2) - ca1 * hy1) - ca2 * hy2;
        // A NaN compares false and never becomes the maximum, as in the LED's own feed.
        top = level > top ? level : top;
    }
    a.x0 = hx0[0];
    a.x1 = hx1[0];
    a.x2 = hx2[0];
    a.y1 = hy1[0];
    a.y2 = hy2[0];
    b.x0 = hx0[1];
    b.x1 = hx1[1];
    b.x2 = hx2[1];
    b.y1 = hy1[1];
    b.y2 = hy2[1];
    a.y0.store(hy0[0], std::memory_order_relaxed);
    b.y0.store(hy0[1], std::memory_order_relaxed);
    a.dirty->store(true, std::memory_order_relaxed);
    b.dirty->store(true, std::memory_order_relaxed);
    return {top[0], top[1]};
}

} // namespace meter
