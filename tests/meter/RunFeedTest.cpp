// Feeding a run of level pairs at once must leave the meters exactly where feeding them one
// frame at a time leaves them: the same filter outputs bit for bit, the same LED peaks.
#include "ReferenceBallistics.h"
#include "meter/PeakLevel.h"
#include "meter/StereoBallistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using meter::LevelPair;
using meter::PeakLevel;
using meter::StereoBallistics;
using testsupport::ReferenceBallistics;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::size_t kRunLengths[] = {1, 2, 3, 63, 64, 65};

uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

// Rectified noise up to 2.5 with denormals, zeros and levels just above full scale mixed in;
// `special` (if not 0) at frame `at` of the first and frame `at` + 300 of the second levels,
// and whole runs of NaN in the second.
std::vector<LevelPair> levels(std::size_t count, double special, std::size_t at) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(0.0, 2.5);
    std::vector<LevelPair> v(count);
    for (std::size_t n = 0; n < count; ++n) {
        double pair[2];
        for (std::size_t side = 0; side < 2; ++side) {
            switch ((n + side * 31) % 97) {
            case 5: pair[side] = std::numeric_limits<double>::denorm_min(); break;
            case 6: pair[side] = 1e-310; break;
            case 7: pair[side] = 0.0; break;
            case 8: pair[side] = std::nextafter(1.0, 2.0); break;
            default: pair[side] = dist(gen);
            }
        }
        v[n] = {pair[0], pair[1]};
    }
    if (special != 0.0) {
        v[at].first = special;
        v[at + 300].second = special;
    }
    for (std::size_t n = 130; n < 130 + 70; ++n) {
        v[n].second = kNaN;
    }
    return v;
}

struct Segment {
    const char* name;
    double special;
};
// Each segment starts from rest: NaN and infinity stay in a filter's history until then.
constexpr Segment kSegments[] = {{"finite", 0.0}, {"infinity", kInf}, {"NaN", kNaN},
                                 {"-infinity", -kInf}};

} // namespace

// The two filters run on different levels, so crossed histories or lanes show; each run length
// at another sample rate. The LEDs beside them are raised with the run maxima the pair answers,
// and taken at irregular moments, as draws would.
TEST(RunFeed, RunsMatchFrameByFrameFeedingBitForBit) {
    const double rates[] = {44100.0, 96000.0};
    for (std::size_t runLength : kRunLengths) {
        const double rate = rates[runLength % 2];
        ReferenceBallistics frameA(rate), frameB(rate);
        StereoBallistics runFed(rate);
        for (const Segment& segment : kSegments) {
            SCOPED_TRACE(testing::Message() << segment.name << ", runs of " << runLength);
            frameA.setupFilter(rate);
            frameB.setupFilter(rate);
            runFed.setupFilter(rate);
            PeakLevel frameLedA, frameLedB, runLedA, runLedB;
            const std::size_t count = 1000;
            const auto v = levels(count, segment.special, 400);
            for (std::size_t start = 0, run = 0; start < count; start += runLength, ++run) {
                const std::size_t n = std::min(runLength, count - start);
                for (std::size_t k = start; k < start + n; ++k) {
                    frameA.feedLevel(v[k].first);
                    frameB.feedLevel(v[k].second);
                    frameLedA.feedLevel(v[k].first);
                    frameLedB.feedLevel(v[k].second);
                }
                const LevelPair top = runFed.feedRun(n, [&](std::size_t k) { return v[start + k]; });
                runLedA.feedLevel(top.first);
                runLedB.feedLevel(top.second);
                ASSERT_EQ(bits(runFed.level(0)), bits(frameA.level())) << "frame " << start + n;
                ASSERT_EQ(bits(runFed.level(1)), bits(frameB.level())) << "frame " << start + n;
                ASSERT_EQ(bits(runLedA.peak()), bits(frameLedA.peak())) << "frame " << start + n;
                ASSERT_EQ(bits(runLedB.peak()), bits(frameLedB.peak())) << "frame " << start + n;
                if (run % 3 == 1) {
                    runLedA.takePeak();
                    frameLedA.takePeak();
                }
                if (run % 4 == 2) {
                    runLedB.takePeak();
                    frameLedB.takePeak();
                }
            }
        }
    }
}

TEST(RunFeed, AnEmptyRunLeavesTheFiltersAlone) {
    StereoBallistics filters(48000.0);
    const LevelPair run[2] = {{0.5, 0.25}, {0.75, 0.125}};
    int asked = 0;
    const auto levelsAt = [&](std::size_t n) {
        ++asked;
        return run[n];
    };
    const LevelPair top = filters.feedRun(0, levelsAt);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(top.first, -kInf);
    EXPECT_EQ(filters.level(0), 0.0);
    filters.feedRun(2, levelsAt);
    EXPECT_EQ(asked, 2);
    EXPECT_GT(filters.level(0), 0.0);
    EXPECT_GT(filters.level(1), 0.0);
}

TEST(RunFeed, RunMaximaPassOverNaN) {
    struct Case {
        std::vector<LevelPair> run;
        LevelPair top;
    };
    const Case cases[] = {
        {{}, {-kInf, -kInf}},
        {{{kNaN, 0.5}}, {-kInf, 0.5}},
        {{{kNaN, kNaN}, {kNaN, kNaN}, {kNaN, kNaN}}, {-kInf, -kInf}},
        {{{kNaN, 0.25}, {0.5, kNaN}, {kNaN, 0.75}, {0.25, kNaN}}, {0.5, 0.75}},
        {{{2.0, 0.0}, {kNaN, kInf}, {1.0, kNaN}}, {2.0, kInf}},
    };
    for (const Case& c : cases) {
        StereoBallistics filters(48000.0);
        const LevelPair top =
            filters.feedRun(c.run.size(), [&](std::size_t n) { return c.run[n]; });
        EXPECT_EQ(top.first, c.top.first) << "run of " << c.run.size();
        EXPECT_EQ(top.second, c.top.second) << "run of " << c.run.size();
    }
}
