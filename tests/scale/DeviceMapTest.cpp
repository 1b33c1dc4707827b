// Editor pixels to device pixels and back, at factors on and between the stored steps.
#include "scale/DeviceMap.h"

#include <gtest/gtest.h>

using scale::DeviceMap;

namespace {
const double kFactors[] = {1.0, 1.1, 1.25, 4.0 / 3.0, 1.5, 1.75, 2.0, 2.37, 2.5, 3.0};
}

TEST(DeviceMap, EdgesMapToTheRoundedProduct) {
    // The editor's two sizes.
    const struct {
        double factor;
        int small[2], large[2];
    } sizes[] = {{1.0, {250, 303}, {340, 400}},  {1.25, {313, 379}, {425, 500}},
                 {1.5, {375, 455}, {510, 600}},  {2.0, {500, 606}, {680, 800}},
                 {3.0, {750, 909}, {1020, 1200}}, {1.1, {275, 333}, {374, 440}}};
    for (const auto& c : sizes) {
        const DeviceMap map(c.factor);
        EXPECT_EQ(map.toDevice(250), c.small[0]) << c.factor;
        EXPECT_EQ(map.toDevice(303), c.small[1]) << c.factor;
        EXPECT_EQ(map.toDevice(340), c.large[0]) << c.factor;
        EXPECT_EQ(map.toDevice(400), c.large[1]) << c.factor;
    }
    EXPECT_EQ(DeviceMap(2.0).toDevice(-7), -14);
    EXPECT_EQ(DeviceMap(1.5).toDevice(-1), -2); // halves round away from zero on both sides
    EXPECT_EQ(DeviceMap(1.0).toDevice(123456), 123456);
    // Unusable factors map one to one; factors beyond the range are clamped.
    EXPECT_EQ(DeviceMap(0.0).factor(), 1.0);
    EXPECT_EQ(DeviceMap(-2.0).factor(), 1.0);
    EXPECT_EQ(DeviceMap(5.0).factor(), 3.0);
    EXPECT_EQ(DeviceMap(0.5).factor(), 1.0);
}

TEST(DeviceMap, EveryDevicePixelBelongsToTheEditorPixelWhoseEdgesHoldIt) {
    for (double f : kFactors) {
        const DeviceMap map(f);
        for (int x = -60; x < 420; ++x) {
            const int from = map.toDevice(x), to = map.toDevice(x + 1);
            ASSERT_GE(to - from, 1) << "factor " << f << " pixel " << x;
            for (int d = from; d < to; ++d)
                ASSERT_EQ(map.toEditor(d), x) << "factor " << f << " device " << d;
        }
    }
}
