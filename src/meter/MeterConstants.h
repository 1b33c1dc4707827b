// The constants of the needle meters' ballistics and scale. The skin's drawing program reads them
// too, so that the printed scale and the needle strips agree with the meters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace meter {

constexpr double kBallisticsOmega = 13.5119;   // natural angular frequency, rad/s
constexpr double kBallisticsZeta = 0.8127;     // damping ratio
constexpr double kLevelScale = 1.433934302386369;
constexpr double kMarkOffsetDb = 0.8333333333333334;
constexpr double kDbToLog = 0.11512925464970228; // ln 10 / 20

// 4 zeta omega, omega squared and twice omega squared, as evaluated in double precision.
constexpr double kFourZetaOmega = 4.0 * kBallisticsZeta * kBallisticsOmega;
constexpr double kOmegaSquared = kBallisticsOmega * kBallisticsOmega;
constexpr double kTwoOmegaSquared = 2.0 * kOmegaSquared;
static_assert(kFourZetaOmega == 43.92448452);
static_assert(kOmegaSquared == 182.57144161000002);
static_assert(kTwoOmegaSquared == 365.14288322000004);

constexpr std::size_t kScaleMarkCount = 12;
using FrameTable = std::array<uint32_t, kScaleMarkCount>;

// The scale marks in VU decibels, ascending.
constexpr std::array<double, kScaleMarkCount> kScaleMarksDb = {-20, -10, -7, -5, -3, -2,
                                                               -1,  0,   1,  2,  3,  3.5};

// Needle film-strip frame of each scale mark, the same for both editor sizes: both needle
// strips have kNeedleFrameCount frames, frames 0 to 3 lying below the -20 mark.
constexpr FrameTable kNeedleFrames = {4, 21, 32, 42, 56, 65, 74, 84, 97, 109, 123, 129};
constexpr int32_t kNeedleFrameCount = 130;

// Reference level a new meter starts with, dB below full scale.
constexpr double kDefaultReferenceDb = -18.0;

} // namespace meter
