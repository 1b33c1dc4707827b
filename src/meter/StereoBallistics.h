// The ballistics filters of both needle meters: for each, a second-order low-pass with the
// response of a VU meter (natural angular frequency kBallisticsOmega, damping kBallisticsZeta),
// discretised with the bilinear transform at the sample rate and stepped once per audio frame.
// The two filters run side by side, the left in the first lane and the right in the second lane
// of two-double vectors; their state stays in that form between runs of frames.
//
// One thread feeds it (the audio thread); setupFilter must not overlap a run. Whoever shows the
// outputs on another thread takes them with level() after a run and publishes them (OrvaneVU).
#pragma once

#include "meter/LevelPair.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <limits>

namespace meter {

struct FilterCoefficients {
    double a1, a2, b0, b1, b2;
};

// The coefficients for `sampleRate`: the bilinear transform, without pre-warping, of
// omega^2 / (s^2 + 2 zeta omega s + omega^2).
FilterCoefficients filterCoefficients(double sampleRate);

class StereoBallistics {
public:
    // No coefficients yet: setupFilter before the first run.
    StereoBallistics() = default;
    // At rest, with the coefficients for `sampleRate`.
    explicit StereoBallistics(double sampleRate) { setupFilter(sampleRate); }

    // Both filters at rest, with the coefficients for `sampleRate`.
    void setupFilter(double sampleRate);

    // Steps both filters once for each frame n of a run of `count`, with the pair `levelsAt(n)`
    // (called once per frame, in order; the caller may do its own work for the frame there, which
    // then runs beside the steps). Answers the largest first and second level of the run that is
    // a number, minus infinity when there is none, for the peak LEDs. Nothing is clamped: a NaN or
    // infinite level stays in the history until the next setupFilter.
    template <typename LevelsAt> LevelPair feedRun(std::size_t count, LevelsAt&& levelsAt);

    // The newest output of the left (side 0) or right (side 1) filter.
    double level(int side) const { return y0[side != 0 ? 1 : 0]; }
    const FilterCoefficients& coefficients() const { return c; }

private:
    // Two doubles side by side; every operation works on each lane on its own, with the same
    // rounding as the scalar operation.
    using Lanes = double __attribute__((vector_size(16)));
    // A pair of lanes at rest, in memory of plain alignment.
    using Pair = std::array<double, 2>;
    static Lanes load(const Pair& pair) {
        Lanes lanes;
        std::memcpy(&lanes, pair.data(), sizeof lanes);
        return lanes;
    }
    static void store(Pair& pair, Lanes lanes) { std::memcpy(pair.data(), &lanes, sizeof lanes); }

    FilterCoefficients c{};
    // The inputs and outputs the next step shifts: x0 and y0 the newest, x1 and y1 one frame
    // older.
    Pair x0{}, x1{}, y0{}, y1{};
};

template <typename LevelsAt>
LevelPair StereoBallistics::feedRun(std::size_t count, LevelsAt&& levelsAt) {
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    if (count == 0) {
        return {kNone, kNone};
    }
    const Lanes a1 = {c.a1, c.a1};
    const Lanes a2 = {c.a2, c.a2};
    const Lanes b0 = {c.b0, c.b0};
    const Lanes b1 = {c.b1, c.b1};
    const Lanes b2 = {c.b2, c.b2};
    Lanes hx0 = load(x0);
    Lanes hx1 = load(x1);
    Lanes hy0 = load(y0);
    Lanes hy1 = load(y1);
    Lanes top = {kNone, kNone};
    for (std::size_t n = 0; n < count; ++n) {
        const LevelPair levels = levelsAt(n);
        const Lanes level = {levels.first, levels.second};
        const Lanes hx2 = hx1;
        hx1 = hx0;
        hx0 = level;
        const Lanes hy2 = hy1;
        hy1 = hy0;
        hy0 = (((b1 * hx1 + b0 * hx0) + b2 * hx2) - a1 * hy1) - a2 * hy2;
        // A NaN compares false and never becomes the maximum, as in the LED's own feed.
        top = level > top ? level : top;
    }
    store(x0, hx0);
    store(x1, hx1);
    store(y0, hy0);
    store(y1, hy1);
    return {top[0], top[1]};
}

} // namespace meter
