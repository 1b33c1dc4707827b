// Which factors the stored skin serves exactly, and the ids of its images.
#include "skin/StoredScales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace skin;

// A factor counts as stored when it lies on a quarter step from 1 to 3, within a tiny tolerance.
// 1.2500000001 still gives step 1, but 1.2501 gives -1, as does anything outside the range or not
// finite.
TEST(StoredScales, QuarterStepsFromOneToThreeAreStoredAndNothingElse) {
    const struct {
        double factor;
        int step;
    } cases[] = {{1.0, 0},   {1.25, 1},  {1.5, 2},           {1.75, 3},  {2.0, 4},  {2.25, 5},
                 {2.5, 6},   {2.75, 7},  {3.0, 8},           {1.1, -1},  {1.3333333, -1},
                 {2.9, -1},  {3.25, -1}, {0.75, -1},         {0.0, -1},  {-1.0, -1},
                 {144 / 96.0, 2},        {120 / 96.0, 1},    {double(1.5f), 2}, {1.2500000001, 1},
                 {1.2501, -1}, {std::numeric_limits<double>::quiet_NaN(), -1},
                 {std::numeric_limits<double>::infinity(), -1}};
    for (const auto& c : cases)
        EXPECT_EQ(storedStep(c.factor), c.step) << c.factor;
    // Every step's factor maps back to the same step.
    for (int step = 0; step <= kScaledSteps; ++step)
        EXPECT_EQ(storedStep(scaleOfStep(step)), step);
    EXPECT_EQ(scaleOfStep(kScaledSteps), 3.0);
}

// The cases fit step times 1000 plus the image id: step 4 of 101 gives 4101, and step 0 keeps the
// id.
TEST(StoredScales, AnIdSaysTheImageAndItsStep) {
    EXPECT_EQ(scaledResourceId(101, 0), 101);
    EXPECT_EQ(scaledResourceId(101, 4), 4101);
    EXPECT_EQ(scaledResourceId(209, 8), 8209);
    // Every id stays within the 16 bits a resource id has.
    EXPECT_LT(scaledResourceId(299, kScaledSteps), 65536);
}
