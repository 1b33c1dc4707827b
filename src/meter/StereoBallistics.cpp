/*
 * Computes the filters' coefficients from the sample rate and puts both filters at rest whenever
 * the rate is set.
 */
#include "meter/StereoBallistics.h"

#include "meter/MeterConstants.h"

namespace meter {

FilterCoefficients filterCoefficients(double sampleRate) {
    const double t = 1.0 / sampleRate;
    const double p = t * kFourZetaOmega;
    const double q = t * t * kOmegaSquared;
    const double n = (p + 4.0) + q;
    // Since 1 + a1 + a2 equals b0 + b1 + b2, the gain is unity at DC.
    return {(t * t * kTwoOmegaSquared - 8.0) / n, ((4.0 - p) + q) / n, q / n, (q * 2.0) / n, q / n};
}

void StereoBallistics::setupFilter(double sampleRate) {
    x0 = x1 = y0 = y1 = Pair{};
    c = filterCoefficients(sampleRate);
}

} // namespace meter
