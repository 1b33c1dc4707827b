#include "skin/StoredScales.h"

#include <cmath>

namespace skin {

int storedStep(double factor) {
    if (!std::isfinite(factor))
        return -1;
    const double steps = (factor - 1.0) * kStepsPerUnit;
    const double whole = std::round(steps);
    // Factors reach us as floats (a host's) or as quotients of integers (dots per inch / 96):
    // within a millionth of a step is on the step.
    if (std::abs(steps - whole) > 1e-6 || whole < 0 || whole > kScaledSteps)
        return -1;
    return int(whole);
}

} // namespace skin
