// One needle meter's measuring half as the tests drive it: the left filter of the meters'
// ballistics, fed a frame at a time, and a scale that maps its output onto a needle frame.
#pragma once

#include "meter/NeedleScale.h"
#include "meter/StereoBallistics.h"

#include <cstddef>
#include <cstdint>

namespace testmeter {

class OneMeter {
public:
    OneMeter(float sampleRate, const meter::FrameTable& frames)
        : filters(static_cast<double>(sampleRate)), scale(frames) {}

    void feedLevel(double level) {
        filters.feedRun(1, [level](std::size_t) { return meter::LevelPair{level, 0.0}; });
    }
    double level() const { return filters.level(0); }
    uint32_t currentFrame() const { return scale.frameFor(level()); }
    void setupFilter(double sampleRate) { filters.setupFilter(sampleRate); }
    void setReferenceLevel(double referenceDb) { scale.setReferenceLevel(referenceDb); }
    double threshold(std::size_t index) const { return scale.threshold(index); }
    uint32_t frame(std::size_t index) const { return scale.frame(index); }
    const meter::FilterCoefficients& coefficients() const { return filters.coefficients(); }

private:
    meter::StereoBallistics filters;
    meter::NeedleScale scale;
};

} // namespace testmeter
