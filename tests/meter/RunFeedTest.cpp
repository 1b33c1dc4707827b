// Feeding a run of level pairs at once must leave the meters exactly where feeding them one
// frame at a time leaves them: the same filter outputs bit for bit, the same LED peaks.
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

using meter::FrameLevels;
using meter::PeakLevel;
using meter::VuBallistics;

namespace {

constexpr meter::FrameTable kFrames = {4, 21, 32, 42, 56, 65, 74, 84, 97, 109, 123, 129};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::size_t kRunLengths[] = {1, 2, 3, 63, 64, 65};

uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

// Rectified noise up to 2.5 with denormals, zeros and levels just above full scale mixed in;
// `special` (if not 0) at frame `at` of the first and frame `at` + 300 of the second levels,
// and whole runs of NaN in the second.
std::vector<FrameLevels> levels(std::size_t count, double special, std::size_t at) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(0.0, 2.5);
    std::vector<FrameLevels> v(count);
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

// The pair's two filters run at different sample rates on different levels, so crossed
// coefficients, histories or lanes show. The LEDs beside them are raised with the run maxima
// the pair answers, and taken at irregular moments, as draws would.
TEST(RunFeed, RunsMatchFrameByFrameFeedingBitForBit) {
    for (std::size_t runLength : kRunLengths) {
        VuBallistics frameA(44100.0f, kFrames), frameB(96000.0f, kFrames);
        VuBallistics runA(44100.0f, kFrames), runB(96000.0f, kFrames);
        for (const Segment& segment : kSegments) {
            SCOPED_TRACE(testing::Message() << segment.name << ", runs of " << runLength);
            frameA.setupFilter(44100.0);
            runA.setupFilter(44100.0);
            frameB.setupFilter(96000.0);
            runB.setupFilter(96000.0);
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
                const FrameLevels top = VuBallistics::feedRunPair(runA, runB, &v[start], n);
                runLedA.feedLevel(top.first);
                runLedB.feedLevel(top.second);
                ASSERT_EQ(bits(runA.level()), bits(frameA.level())) << "frame " << start + n;
                ASSERT_EQ(bits(runB.level()), bits(frameB.level())) << "frame " << start + n;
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

TEST(RunFeed, RunRaisesTheDirtyMarksOnlyWhenItHasFrames) {
    VuBallistics a(48000.0f, kFrames), b(48000.0f, kFrames);
    std::atomic<bool> flagA{false}, flagB{false};
    a.setDirtyFlag(&flagA);
    b.setDirtyFlag(&flagB);
    const FrameLevels run[2] = {{0.5, 0.25}, {0.75, 0.125}};
    VuBallistics::feedRunPair(a, b, run, 0);
    EXPECT_FALSE(flagA.load());
    EXPECT_FALSE(flagB.load());
    EXPECT_EQ(a.level(), 0.0);
    VuBallistics::feedRunPair(a, b, run, 2);
    EXPECT_TRUE(flagA.load());
    EXPECT_TRUE(flagB.load());
}

TEST(RunFeed, RunMaximaPassOverNaN) {
    struct Case {
        std::vector<FrameLevels> run;
        FrameLevels top;
    };
    const Case cases[] = {
        {{}, {-kInf, -kInf}},
        {{{kNaN, 0.5}}, {-kInf, 0.5}},
        {{{kNaN, kNaN}, {kNaN, kNaN}, {kNaN, kNaN}}, {-kInf, -kInf}},
        {{{kNaN, 0.25}, {0.5, kNaN}, {kNaN, 0.75}, {0.25, kNaN}}, {0.5, 0.75}},
        {{{2.0, 0.0}, {kNaN, kInf}, {1.0, kNaN}}, {2.0, kInf}},
    };
    for (const Case& c : cases) {
        VuBallistics a(48000.0f, kFrames), b(48000.0f, kFrames);
        const FrameLevels top = VuBallistics::feedRunPair(a, b, c.run.data(), c.run.size());
        EXPECT_EQ(top.first, c.top.first) << "run of " << c.run.size();
        EXPECT_EQ(top.second, c.top.second) << "run of " << c.run.size();
    }
}
