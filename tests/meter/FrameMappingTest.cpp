/*
 * Checks how a needle scale turns a meter level into a frame of the needle strip. Each scale mark
 * has a threshold and a frame from kFrames, and levels between two marks fall on a frame between
 * theirs. Most tests drive OneMeter, which feeds a ballistics filter and reads the filter's output
 * through the scale. Others call NeedleScale::frameForScaledLevel directly, with threshold arrays
 * copied from a meter or spliced from two meters. Further tests cover reference changes that move
 * the thresholds but leave the filter alone, a settled sine landing on frame 84, and how headroom
 * maps to a reference in dB.
 */
#include "OneMeter.h"
#include "meter/ReferenceLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <limits>
#include <numbers>

using meter::kLevelScale;
using testmeter::OneMeter;

namespace {

// The strip frame at each scale mark, in ascending order. Index 7 (frame 84) is the mark the tests
// treat as zero VU. 129 is the last frame, which every level at or above the top mark maps to.
constexpr meter::FrameTable kFrames = {4, 21, 32, 42, 56, 65, 74, 84, 97, 109, 123, 129};

// Copies the meter's current thresholds into the array form that frameForScaledLevel takes, so
// tests can also hand it altered copies.
std::array<double, meter::kScaleMarkCount> thresholdsOf(const OneMeter& vu) {
    std::array<double, meter::kScaleMarkCount> thr;
    for (std::size_t i = 0; i < thr.size(); ++i) {
        thr[i] = vu.threshold(i);
    }
    return thr;
}

// Maps a level that is already in scale units (not divided by kLevelScale) to a frame, through the
// meter's own thresholds and kFrames.
uint32_t frameAt(const OneMeter& vu, double scaled) {
    return meter::NeedleScale::frameForScaledLevel(scaled, thresholdsOf(vu), kFrames);
}

} // namespace

TEST(FrameMapping, ThresholdsAtMinusEighteen) {
    OneMeter vu(44100.0f, kFrames);
    // The zero-VU threshold at the default reference, computed from this exact dB expression. The
    // loop below also requires thresholds to rise strictly and frames to match the table.
    const double zeroMark = std::pow(10.0, (-18.0 - 5.0 / 6.0) / 20.0);
    EXPECT_NEAR(vu.threshold(7), zeroMark, 1e-15);
    EXPECT_GT(zeroMark, 0.11);
    for (std::size_t i = 1; i < meter::kScaleMarkCount; ++i) {
        EXPECT_LT(vu.threshold(i - 1), vu.threshold(i));
        EXPECT_EQ(vu.frame(i), kFrames[i]);
    }
}

TEST(FrameMapping, LevelsBetweenAndOnTheMarks) {
    OneMeter vu(44100.0f, kFrames);
    const double t0 = vu.threshold(0);
    const double t3 = vu.threshold(3);
    const double t4 = vu.threshold(4);
    struct Case {
        double scaled;
        uint32_t frame;
    };
    // Zero and negative levels give frame 0. Half the first threshold gives 2, half of frame 4, so
    // the range below mark 0 is interpolated up from frame 0. One ulp below a mark gives the frame
    // just under it (83, 128), so a mark's own frame is reached only at its threshold. 64% of the
    // way from mark 3 to mark 4 gives 42 + 0.64 * 14 = 50.96, which truncates to 50. Anything at
    // or above the top mark, including infinity and NaN, gives 129.
    const Case cases[] = {
        {0.0, 0},
        {-0.5, 0},
        {t0 / 2.0, 2},
        {std::nextafter(t0, 0.0), 3},
        {vu.threshold(7), 84},
        {std::nextafter(vu.threshold(7), 0.0), 83},
        {t3 + 0.64 * (t4 - t3), 50},
        {vu.threshold(11), 129},
        {std::nextafter(vu.threshold(11), 0.0), 128},
        {vu.threshold(11) * 10.0, 129},
        {std::numeric_limits<double>::infinity(), 129},
        {std::numeric_limits<double>::quiet_NaN(), 129},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frameAt(vu, c.scaled), c.frame) << c.scaled;
    }
    // Each mark's own threshold maps exactly onto its frame in the table.
    for (std::size_t i = 0; i < meter::kScaleMarkCount; ++i) {
        EXPECT_EQ(frameAt(vu, vu.threshold(i)), kFrames[i]) << "mark " << i;
    }
}

TEST(FrameMapping, CurrentFrameReadsTheFilterOutput) {
    OneMeter vu(44100.0f, kFrames);
    // A fresh filter outputs 0, so the needle starts on frame 0.
    EXPECT_EQ(vu.currentFrame(), 0u);
    for (int n = 0; n < 44100 * 4; ++n) {
        // feedLevel takes unscaled levels. Dividing the zero-VU threshold by kLevelScale makes the
        // filter settle where the scale reads that mark.
        vu.feedLevel(vu.threshold(7) / kLevelScale);
    }
    EXPECT_NEAR(static_cast<double>(vu.currentFrame()), 84.0, 1.0);
}

// Thresholds half way through a reference change are not ascending; the frame still stays in
// range for every level.
TEST(FrameMapping, HalfAppliedReferenceStaysInRange) {
    OneMeter oldScale(44100.0f, kFrames);
    OneMeter newScale(44100.0f, kFrames);
    newScale.setReferenceLevel(-12.0);
    oldScale.setReferenceLevel(-20.0);
    // The first split entries come from the -12 dB scale and the rest from the -20 dB scale, as a
    // reader would see a reference change that is only partly applied. split runs from none to
    // all.
    for (std::size_t split = 0; split <= meter::kScaleMarkCount; ++split) {
        std::array<double, meter::kScaleMarkCount> mixed = thresholdsOf(oldScale);
        for (std::size_t i = 0; i < split; ++i) {
            mixed[i] = newScale.threshold(i);
        }
        // Sweeps levels from 0 to 2 in steps of 0.001. Only the upper bound of the frame is
        // checked, not its order.
        for (double v = 0.0; v < 2.0; v += 0.001) {
            EXPECT_LE(meter::NeedleScale::frameForScaledLevel(v, mixed, kFrames), 129u);
        }
    }
}

TEST(FrameMapping, SineAtTheReferenceSettlesOnZeroVu) {
    // For each reference, a 1 kHz sine with peak 10^(reference/20) is fed as rectified samples at
    // 48 kHz. After two seconds, and then every 480 samples (10 ms), the frame must be exactly 84.
    // The tone's ripple must therefore never move the needle off the zero mark.
    for (double reference : {-12.0, -14.0, -18.0, -20.0}) {
        OneMeter vu(48000.0f, kFrames);
        vu.setReferenceLevel(reference);
        const double amplitude = std::pow(10.0, reference / 20.0);
        uint32_t frame = 0;
        for (int n = 0; n < 48000 * 3; ++n) {
            vu.feedLevel(std::fabs(amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * n / 48000.0)));
            if (n % 480 == 0 && n > 48000 * 2) {
                frame = vu.currentFrame();
                EXPECT_EQ(frame, 84u) << reference << " dB at sample " << n;
            }
        }
    }
}

TEST(FrameMapping, ReferenceChangeMovesTheNeedleWithoutBallistics) {
    OneMeter vu(44100.0f, kFrames);
    const double zeroVuAtEighteen = vu.threshold(7) / kLevelScale;
    for (int n = 0; n < 44100 * 4; ++n) {
        vu.feedLevel(zeroVuAtEighteen);
    }
    EXPECT_NEAR(static_cast<double>(vu.currentFrame()), 84.0, 1.0);
    const double before = vu.level();
    // Headroom 0.1 maps to -12 dB (see HeadroomSteps). The frame must move at once while the
    // filter output stays exactly equal, because only the scale's thresholds change.
    vu.setReferenceLevel(meter::referenceLevelForHeadroom(0.1f));
    EXPECT_EQ(vu.level(), before) << "the filter is not touched";
    // 6 dB lower on the scale: between the -7 and -5 marks (-6 VU).
    EXPECT_GT(vu.currentFrame(), 32u);
    EXPECT_LT(vu.currentFrame(), 42u);
}

TEST(FrameMapping, HeadroomSteps) {
    struct Case {
        float headroom;
        double reference;
    };
    // 0 and the float just below 0.25 give -12. 0.25 gives -14. From 0.5 up to the float just
    // below 0.75, 0.625 included, the result is -18. 0.75, 1 and NaN give -20.
    const Case cases[] = {{0.0f, -12}, {std::nextafter(0.25f, 0.0f), -12}, {0.25f, -14},
                          {0.5f, -18}, {std::nextafter(0.75f, 0.0f), -18}, {0.75f, -20},
                          {1.0f, -20}, {0.625f, -18}, {std::numeric_limits<float>::quiet_NaN(), -20}};
    for (const Case& c : cases) {
        EXPECT_EQ(meter::referenceLevelForHeadroom(c.headroom), c.reference) << c.headroom;
    }
}
