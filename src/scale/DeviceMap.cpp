#include "scale/DeviceMap.h"

#include "scale/ScaleFactor.h"

#include <cmath>

namespace scale {

DeviceMap::DeviceMap(double factor) : factor_(acceptScale(factor).value_or(1.0)) {}

int DeviceMap::toDevice(int x) const {
    if (identity())
        return x;
    return int(std::lround(x * factor_));
}

int DeviceMap::toEditor(int d) const {
    if (identity())
        return d;
    // The quotient lands on the pixel or next to it; the edges decide.
    int x = int(std::floor((d + 0.5) / factor_));
    while (toDevice(x) > d)
        --x;
    while (toDevice(x + 1) <= d)
        ++x;
    return x;
}

} // namespace scale
