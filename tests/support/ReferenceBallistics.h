// One meter's ballistics filter as the meter's description gives it, stepped a frame at a time
// in scalar arithmetic: the reference that the plug-in's feed, two filters side by side a run of
// frames at a time, must equal bit for bit. Its coefficients are the plug-in's own (the
// ballistics tests check those against the formula).
#pragma once

#include "meter/StereoBallistics.h"

namespace testsupport {

class ReferenceBallistics {
public:
    explicit ReferenceBallistics(double sampleRate) { setupFilter(sampleRate); }

    void setupFilter(double sampleRate) {
        c = meter::filterCoefficients(sampleRate);
        x0 = x1 = x2 = y0 = y1 = y2 = 0.0;
    }
    void feedLevel(double level) {
        x2 = x1;
        x1 = x0;
        x0 = level;
        y2 = y1;
        y1 = y0;
        y0 = (((c.b1 * x1 + c.b0 * x0) + c.b2 * x2) - c.a1 * y1) - c.a2 * y2;
    }
    double level() const { return y0; }

private:
    meter::FilterCoefficients c{};
    double x0 = 0, x1 = 0, x2 = 0, y0 = 0, y1 = 0, y2 = 0;
};

} // namespace testsupport
