// Exact digital silence after a tone brings the meters' filters to exactly 0, the needles to
// rest, and no number too small to be normal ever enters the filters or stays in them, whatever
// the levels (double arithmetic on such numbers costs many times more, and a host owns the
// processor's flush-to-zero setting). Runs of frames and the frame-by-frame reference flush alike.
#include "ReferenceBallistics.h"
#include "meter/StereoBallistics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

using meter::LevelPair;
using meter::StereoBallistics;
using testsupport::ReferenceBallistics;

namespace {

constexpr double kRate = 48000.0;
constexpr std::size_t kRun = 64;

bool isSubnormal(double v) {
    return std::fpclassify(v) == FP_SUBNORMAL;
}

// The state of both filters holds no subnormal number.
::testing::AssertionResult noSubnormalState(const StereoBallistics& filters) {
    for (int side = 0; side < 2; ++side) {
        const StereoBallistics::State s = filters.state(side);
        for (double v : {s.x0, s.x1, s.y0, s.y1}) {
            if (isSubnormal(v)) {
                return ::testing::AssertionFailure() << "side " << side << " holds " << v;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

bool atRest(const StereoBallistics& filters) {
    for (int side = 0; side < 2; ++side) {
        const StereoBallistics::State s = filters.state(side);
        for (double v : {s.x0, s.x1, s.y0, s.y1}) {
            if (std::bit_cast<uint64_t>(v) != 0) {
                return false;
            }
        }
    }
    return true;
}

// The rectified levels of a 1 kHz tone, `amplitude` on the left and twice that on the right.
LevelPair toneAt(std::size_t n, double amplitude) {
    const double s = std::fabs(std::sin(2.0 * std::numbers::pi * 1000.0 * double(n) / kRate));
    return {amplitude * s, 2.0 * amplitude * s};
}

// Runs of kRun frames of `levelsAt(n)` for `seconds`; after every run the state is checked.
template <typename LevelsAt>
void feedSeconds(StereoBallistics& filters, double seconds, LevelsAt&& levelsAt) {
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t start = 0; start < frames; start += kRun) {
        filters.feedRun(kRun, [&](std::size_t k) { return levelsAt(start + k); });
        ASSERT_TRUE(noSubnormalState(filters)) << "after frame " << start + kRun;
    }
}

} // namespace

TEST(Silence, AfterAToneTheFiltersComeToExactlyZeroAndStay) {
    for (double amplitude : {1.0, std::pow(10.0, -18.0 / 20.0), 1e-12}) {
        SCOPED_TRACE(testing::Message() << "tone of amplitude " << amplitude);
        StereoBallistics filters(kRate);
        feedSeconds(filters, 1.0, [&](std::size_t n) { return toneAt(n, amplitude); });
        ASSERT_GT(filters.level(0), 0.0);
        // Longer than the filters take to fall out of the normal numbers when nothing stops them.
        feedSeconds(filters, 70.0, [](std::size_t) { return LevelPair{0.0, 0.0}; });
        EXPECT_EQ(std::bit_cast<uint64_t>(filters.level(0)), 0u) << filters.level(0);
        EXPECT_EQ(std::bit_cast<uint64_t>(filters.level(1)), 0u) << filters.level(1);
        EXPECT_TRUE(atRest(filters));
    }
}

TEST(Silence, SubnormalLevelsNeverEnterTheFilters) {
    constexpr double kTiniest = std::numeric_limits<double>::denorm_min();
    // Subnormal doubles, and the smallest subnormal float sample widened.
    const double cases[] = {kTiniest, 1e-310, std::numeric_limits<double>::min() / 2.0,
                            double(std::numeric_limits<float>::denorm_min()), -kTiniest};
    for (double tiny : cases) {
        SCOPED_TRACE(testing::Message() << "level " << tiny);
        StereoBallistics filters(kRate);
        feedSeconds(filters, 0.1, [&](std::size_t n) {
            return LevelPair{n % 3 == 0 ? 0.0 : tiny, tiny};
        });
        EXPECT_TRUE(atRest(filters)) << "from rest, such levels are silence";
        feedSeconds(filters, 0.5, [&](std::size_t n) { return toneAt(n, 0.5); });
        feedSeconds(filters, 10.0, [&](std::size_t) { return LevelPair{tiny, tiny}; });
        EXPECT_TRUE(atRest(filters)) << "after a tone, they fall to rest as silence does";
    }
}

// A tone, then silence long enough to flush, then the tone again: runs of every length leave
// the filters where the frame-by-frame reference does, bit for bit, through both transitions.
TEST(Silence, RunsAndFramesFlushAlike) {
    constexpr double kSlowRate = 8000.0; // the same seconds in fewer frames
    const auto toneFrames = static_cast<std::size_t>(0.3 * kSlowRate);
    const auto silentFrames = static_cast<std::size_t>(9.0 * kSlowRate);
    std::vector<LevelPair> levels;
    for (std::size_t n = 0; n < toneFrames; ++n) {
        const double s =
            std::fabs(std::sin(2.0 * std::numbers::pi * 440.0 * double(n) / kSlowRate));
        levels.push_back({0.3 * s, 0.9 * s});
    }
    levels.insert(levels.end(), silentFrames, LevelPair{0.0, 0.0});
    levels.insert(levels.end(), levels.begin(), levels.begin() + std::ptrdiff_t(toneFrames));
    for (std::size_t runLength :
         {std::size_t{1}, std::size_t{5}, std::size_t{64}, std::size_t{4096}}) {
        SCOPED_TRACE(testing::Message() << "runs of " << runLength);
        StereoBallistics runs(kSlowRate);
        ReferenceBallistics left(kSlowRate), right(kSlowRate);
        bool sawRest = false;
        for (std::size_t start = 0; start < levels.size(); start += runLength) {
            const std::size_t n = std::min(runLength, levels.size() - start);
            for (std::size_t k = start; k < start + n; ++k) {
                left.feedLevel(levels[k].first);
                right.feedLevel(levels[k].second);
            }
            runs.feedRun(n, [&](std::size_t k) { return levels[start + k]; });
            ASSERT_EQ(std::bit_cast<uint64_t>(runs.level(0)), std::bit_cast<uint64_t>(left.level()))
                << "frame " << start + n;
            ASSERT_EQ(std::bit_cast<uint64_t>(runs.level(1)),
                      std::bit_cast<uint64_t>(right.level()))
                << "frame " << start + n;
            sawRest = sawRest || atRest(runs);
        }
        EXPECT_TRUE(sawRest) << "the silence reached exactly 0";
        EXPECT_GT(runs.level(0), 0.0) << "and the tone came back";
    }
}
