// Feeding a run of levels at once must leave the meters exactly where feeding them one by one
// leaves them: the same filter outputs bit for bit, the same peaks.
#include "meter/PeakLevel.h"
#include "meter/VuBallistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using meter::PeakLevel;
using meter::VuBallistics;

namespace {

constexpr meter::FrameTable kFrames = {4, 21, 32, 42, 56, 65, 74, 84, 97, 109, 123, 129};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::size_t kRunLengths[] = {1, 2, 3, 63, 64, 65};

uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

// Rectified noise up to 2.5, with denormals, zeros and levels just above full scale mixed in,
// and `special` (if any) at `at`.
std::vector<double> levels(unsigned seed, std::size_t count, double special = 0.0,
                           std::size_t at = 0) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(0.0, 2.5);
    std::vector<double> v(count);
    for (std::size_t n = 0; n < count; ++n) {
        switch (n % 97) {
        case 5: v[n] = std::numeric_limits<double>::denorm_min(); break;
        case 6: v[n] = 1e-310; break;
        case 7: v[n] = 0.0; break;
        case 8: v[n] = std::nextafter(1.0, 2.0); break;
        default: v[n] = dist(gen);
        }
    }
    if (at < count && special != 0.0) {
        v[at] = special;
    }
    return v;
}

struct Segment {
    const char* name;
    double special;
};
// Each segment starts from rest; NaN and infinity stay in a filter's history until then.
constexpr Segment kSegments[] = {{"finite", 0.0}, {"infinity", kInf}, {"NaN", kNaN},
                                 {"-infinity", -kInf}};

} // namespace

// One meter per frame, one by single runs, and a pair by paired runs; the pair's two meters
// run at different sample rates on different signals, so crossed coefficients or histories show.
TEST(RunFeed, FilterOutputsMatchFrameByFrameFeedingBitForBit) {
    for (std::size_t runLength : kRunLengths) {
        VuBallistics perFrameA(44100.0f, kFrames), perFrameB(96000.0f, kFrames);
        VuBallistics single(44100.0f, kFrames);
        VuBallistics pairA(44100.0f, kFrames), pairB(96000.0f, kFrames);
        for (const Segment& segment : kSegments) {
            for (VuBallistics* vu : {&perFrameA, &single, &pairA}) {
                vu->setupFilter(44100.0);
            }
            perFrameB.setupFilter(96000.0);
            pairB.setupFilter(96000.0);
            const std::size_t count = 1000;
            const auto a = levels(1, count, segment.special, 400);
            const auto b = levels(2, count, segment.special, 700);
            for (std::size_t start = 0; start < count; start += runLength) {
                const std::size_t n = std::min(runLength, count - start);
                for (std::size_t k = start; k < start + n; ++k) {
                    perFrameA.feedLevel(a[k]);
                    perFrameB.feedLevel(b[k]);
                }
                single.feedRun(a.data() + start, n);
                VuBallistics::feedRunPair(pairA, a.data() + start, pairB, b.data() + start, n);
                ASSERT_EQ(bits(single.level()), bits(perFrameA.level()))
                    << segment.name << ", runs of " << runLength << ", frame " << start + n;
                ASSERT_EQ(bits(pairA.level()), bits(perFrameA.level()))
                    << segment.name << ", runs of " << runLength << ", frame " << start + n;
                ASSERT_EQ(bits(pairB.level()), bits(perFrameB.level()))
                    << segment.name << ", runs of " << runLength << ", frame " << start + n;
            }
        }
    }
}

TEST(RunFeed, RunRaisesTheDirtyMarkOnlyWhenItHasLevels) {
    VuBallistics a(48000.0f, kFrames), b(48000.0f, kFrames);
    std::atomic<bool> flagA{false}, flagB{false};
    a.setDirtyFlag(&flagA);
    b.setDirtyFlag(&flagB);
    const double run[2] = {0.5, 0.25};
    a.feedRun(run, 0);
    VuBallistics::feedRunPair(a, run, b, run, 0);
    EXPECT_FALSE(flagA.load());
    EXPECT_FALSE(flagB.load());
    EXPECT_EQ(a.level(), 0.0);
    VuBallistics::feedRunPair(a, run, b, run, 2);
    EXPECT_TRUE(flagA.load());
    EXPECT_TRUE(flagB.load());
    flagA = false;
    a.feedRun(run, 1);
    EXPECT_TRUE(flagA.load());
}

// The peak after each run, taken (and reset) at irregular moments, as a draw would.
TEST(RunFeed, PeaksMatchFrameByFrameFeeding) {
    for (std::size_t runLength : kRunLengths) {
        for (const Segment& segment : kSegments) {
            PeakLevel perFrame, perRun;
            const std::size_t count = 1000;
            auto v = levels(3, count, segment.special, 500);
            v[130] = kNaN;
            for (std::size_t k = 260; k < 260 + 70; ++k) {
                v[k] = kNaN; // whole runs of nothing but NaN
            }
            for (std::size_t start = 0, run = 0; start < count; start += runLength, ++run) {
                const std::size_t n = std::min(runLength, count - start);
                for (std::size_t k = start; k < start + n; ++k) {
                    perFrame.feedLevel(v[k]);
                }
                perRun.feedRun(v.data() + start, n);
                ASSERT_EQ(bits(perRun.peak()), bits(perFrame.peak()))
                    << segment.name << ", runs of " << runLength << ", frame " << start + n;
                if (run % 3 == 1) {
                    ASSERT_EQ(bits(perRun.takePeak()), bits(perFrame.takePeak()));
                }
            }
        }
    }
}

TEST(RunFeed, RunMaximumPassesOverNaN) {
    struct Case {
        std::vector<double> run;
        double maximum;
    };
    const Case cases[] = {
        {{}, -kInf},
        {{kNaN}, -kInf},
        {{kNaN, kNaN, kNaN, kNaN, kNaN}, -kInf},
        {{kNaN, 0.5, kNaN, 0.25, kNaN}, 0.5},
        {{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 1.5, 0.9}, 1.5}, // the maximum in the tail
        {{2.0, kNaN, kNaN, kNaN, 1.0}, 2.0},
        {{1.0, kInf, kNaN}, kInf},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PeakLevel::runMaximum(c.run.data(), c.run.size()), c.maximum)
            << "run of " << c.run.size();
    }
    PeakLevel led;
    led.feedRun(cases[2].run.data(), cases[2].run.size());
    EXPECT_EQ(bits(led.peak()), bits(0.0)) << "NaN never enters";
}
