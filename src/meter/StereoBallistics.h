// The ballistics filters of both needle meters: for each, a second-order low-pass with the
// response of a VU meter (natural angular frequency kBallisticsOmega, damping kBallisticsZeta),
// discretised with the bilinear transform at the sample rate and stepped once per audio frame.
// The two filters run side by side, the left in the first lane and the right in the second lane
// of two-double vectors; their state stays in that form between runs of frames.
//
// Silence comes to rest at exactly 0, without the processor's flush-to-zero mode (the host owns
// it): a level below kSilentLevel enters a filter as 0, and a filter whose last two inputs were
// 0 and whose last two outputs are below kSilentLevel is put at rest. So no number too small to
// be normal enters a filter or stays in it, and silence costs what signal costs. The rule holds
// frame by frame, so runs of any length give the same outputs.
//
// One thread feeds it (the audio thread); setupFilter must not overlap a run. Whoever shows the
// outputs on another thread takes them with level() after a run and publishes them (OrvaneVU).
#pragma once

#include "meter/LevelPair.h"
#include "meter/MeterConstants.h"

#include <emmintrin.h>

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
    // a number, minus infinity when there is none, for the peak LEDs (silent levels included).
    // Nothing else is clamped: a NaN or infinite level stays in the history until the next
    // setupFilter.
    template <typename LevelsAt> LevelPair feedRun(std::size_t count, LevelsAt&& levelsAt);

    // The newest output of the left (side 0) or right (side 1) filter.
    double level(int side) const { return y0[side != 0 ? 1 : 0]; }
    const FilterCoefficients& coefficients() const { return c; }

    // What a filter keeps for its next step: the newest input and output, and those of the frame
    // before.
    struct State {
        double x0, x1, y0, y1;
    };
    State state(int side) const {
        const std::size_t lane = side != 0 ? 1 : 0;
        return {x0[lane], x1[lane], y0[lane], y1[lane]};
    }

private:
    // Two doubles side by side; every operation works on each lane on its own, with the same
    // rounding as the scalar operation. A comparison gives a mask: all bits of a lane set where
    // it holds.
    using Lanes = __m128d;
    static Lanes magnitude(Lanes v) {
        return _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF)));
    }
    static Lanes silentLanes(Lanes v) {
        return _mm_cmplt_pd(magnitude(v), _mm_set1_pd(kSilentLevel));
    }
    // All bits of the lanes named by `lanes` (bit 0 left, bit 1 right) set.
    static Lanes laneMask(int lanes) {
        return _mm_castsi128_pd(_mm_set_epi64x(-((lanes >> 1) & 1), -(lanes & 1)));
    }
    // The lanes (bit 0 left, bit 1 right) that may be put at rest: their last two inputs were
    // silent, so entered as 0, and their last two outputs are silent. Putting them at rest sets
    // those outputs to 0.
    static int settledLanes(Lanes x0, Lanes x1, Lanes y0, Lanes y1) {
        const Lanes zero = _mm_setzero_pd();
        return _mm_movemask_pd(
            _mm_and_pd(_mm_and_pd(_mm_cmpeq_pd(x0, zero), _mm_cmpeq_pd(x1, zero)),
                       _mm_and_pd(silentLanes(y0), silentLanes(y1))));
    }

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
    // b2 is b0 (the same quotient), so one register holds both.
    const Lanes b0 = {c.b0, c.b0};
    const Lanes b1 = {c.b1, c.b1};
    Lanes hx0 = load(x0);
    Lanes hx1 = load(x1);
    Lanes hy0 = load(y0);
    Lanes hy1 = load(y1);
    const Lanes silent = _mm_set1_pd(kSilentLevel);
    const auto step = [&](Lanes input) {
        const Lanes hx2 = hx1;
        hx1 = hx0;
        hx0 = input;
        const Lanes hy2 = hy1;
        hy1 = hy0;
        hy0 = (((b1 * hx1 + b0 * hx0) + b0 * hx2) - a1 * hy1) - a2 * hy2;
    };
    // The lanes known to be at rest: their state is 0 throughout, and silence leaves it so by
    // itself. None at first: the run's first silent frame finds out.
    int resting = 0;
    Lanes top = {kNone, kNone};
    for (std::size_t n = 0; n < count; ++n) {
        const LevelPair levels = levelsAt(n);
        const Lanes level = {levels.first, levels.second};
        // level > top ? level : top, lane by lane: a NaN compares false and never becomes the
        // maximum, as in the LED's own feed.
        top = _mm_max_pd(level, top);
        // Levels are magnitudes, so one comparison tells signal (and NaN) from what may be
        // silence: signal takes this test and nothing more.
        if (_mm_movemask_pd(_mm_cmplt_pd(level, silent)) == 0) {
            step(level);
            resting = 0;
            continue;
        }
        const Lanes silentIn = silentLanes(level);
        const int silentMask = _mm_movemask_pd(silentIn);
        if (silentMask == 3 && resting == 3) {
            continue; // a step would leave both filters at rest as they are
        }
        step(_mm_andnot_pd(silentIn, level));
        // A lane at rest that is fed silence stays at rest; one fed signal leaves it. A silent
        // lane not at rest yet settles once its outputs have fallen below kSilentLevel.
        const int falling = silentMask & ~resting;
        resting &= silentMask;
        if (falling != 0 && (_mm_movemask_pd(silentLanes(hy0)) & falling) != 0) {
            const int settled = settledLanes(hx0, hx1, hy0, hy1) & falling;
            const Lanes rest = laneMask(settled);
            hy0 = _mm_andnot_pd(rest, hy0);
            hy1 = _mm_andnot_pd(rest, hy1);
            resting |= settled;
        }
    }
    store(x0, hx0);
    store(x1, hx1);
    store(y0, hy0);
    store(y1, hy1);
    return {_mm_cvtsd_f64(top), _mm_cvtsd_f64(_mm_unpackhi_pd(top, top))};
}

} // namespace meter
