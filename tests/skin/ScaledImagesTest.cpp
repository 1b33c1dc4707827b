// Which image serves each picture of the skin at each factor, and its size in device pixels.
#include "skin/ScaledImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace skin;
using Way = ScaledImagePlan::Way;

TEST(ScaledImages, EachImageIsHadTheWayItsFactorAllows) {
    const struct {
        int id;
        double factor;
        Way way;
        int resourceId, frames, width, frameHeight;
    } cases[] = {
        {101, 1.0, Way::Own, 101, 1, 250, 303},
        {102, 1.0, Way::Own, 102, 130, 190, 90},
        {101, 2.0, Way::Stored, 4101, 1, 500, 606},
        {201, 1.25, Way::Stored, 1201, 1, 425, 500},
        {201, 1.5, Way::Stored, 2201, 1, 510, 600},
        {104, 2.0, Way::Stored, 4104, 4, 160, 40},
        {209, 3.0, Way::Stored, 8209, 2, 120, 120},
        {108, 1.75, Way::Stored, 3108, 1, 368, 35},
        {201, 1.1, Way::Resampled, 8201, 1, 374, 440},
        {105, 2.9, Way::Resampled, 8105, 3, 174, 58},
        {109, 1.33, Way::Resampled, 8109, 2, 37, 37},
        {102, 2.0, Way::Drawn, 0, 130, 380, 180},
        {203, 1.1, Way::Drawn, 0, 130, 308, 143},
        // Factors outside 1 to 3 are taken at the nearest end.
        {101, 0.5, Way::Own, 101, 1, 250, 303},
        {101, 7.0, Way::Stored, 8101, 1, 750, 909},
        {101, std::numeric_limits<double>::quiet_NaN(), Way::Own, 101, 1, 250, 303},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.factor);
        const std::optional<ScaledImagePlan> plan = planImage(c.id, c.factor);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->way, c.way);
        if (c.way != Way::Drawn) {
            EXPECT_EQ(plan->resourceId, c.resourceId);
        }
        EXPECT_EQ(plan->frames, c.frames);
        EXPECT_EQ(plan->width, c.width);
        EXPECT_EQ(plan->frameHeight, c.frameHeight);
    }
    for (int id : {0, -101, 100, 110, 200, 204, 4101, 65536 + 101})
        EXPECT_FALSE(planImage(id, 2.0)) << id;
}

TEST(ScaledImages, FramesAreResampledEachOnItsOwn) {
    // Three frames of 8 x 6, red, green and blue, brought to three frames of 5 x 4 with the
    // sharpest kernel: no frame shows anything of its neighbours.
    std::vector<std::uint8_t> src(8 * 18 * 4), dst(5 * 12 * 4, 0);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = &src[(y * 8 + x) * 4];
            p[y / 6] = 255;
            p[3] = 255;
        }
    resampleFrames({src.data(), 8, 18, 8 * 4}, 3, {dst.data(), 5, 12, 5 * 4}, lanczos3Kernel());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(dst[(y * 5 + x) * 4 + c], c == y / 4 ? 255 : 0) << x << "," << y;
    // Nothing to do for no frames, or more frames than rows.
    std::vector<std::uint8_t> untouched(dst);
    resampleFrames({src.data(), 8, 18, 8 * 4}, 0, {dst.data(), 5, 12, 5 * 4});
    resampleFrames({src.data(), 8, 2, 8 * 4}, 3, {dst.data(), 5, 12, 5 * 4});
    EXPECT_EQ(dst, untouched);
}
