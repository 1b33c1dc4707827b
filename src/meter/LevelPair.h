// The two levels of one sample frame: linear magnitudes, 1.0 being full scale. The first drives
// the left meter and LED, the second the right ones.
#pragma once

namespace meter {

struct LevelPair {
    double first;
    double second;
};

} // namespace meter
