#include "meter/PeakLevel.h"

#include <limits>

namespace meter {

double PeakLevel::runMaximum(const double* levels, std::size_t count) {
    // Four independent maxima, so that the comparisons need not wait for each other. A NaN
    // compares false and is passed over, as in feedLevel.
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    double m[4] = {kNone, kNone, kNone, kNone};
    std::size_t n = 0;
    for (; n + 4 <= count; n += 4) {
        for (std::size_t k = 0; k < 4; ++k) {
            const double level = levels[n + k];
            m[k] = level > m[k] ? level : m[k];
        }
    }
    for (; n < count; ++n) {
        m[0] = levels[n] > m[0] ? levels[n] : m[0];
    }
    const double low = m[1] > m[0] ? m[1] : m[0];
    const double high = m[3] > m[2] ? m[3] : m[2];
    return high > low ? high : low;
}

double PeakLevel::takePeak() { return held.exchange(0.0, std::memory_order_relaxed); }

} // namespace meter
