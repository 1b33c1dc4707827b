#include "plugin/lv2/MeterOutputs.h"

#include "plugin/lv2/Ports.h"

#include <algorithm>
#include <cmath>

namespace lv2plugin {

namespace {

// The levels go to the filters a run at a time, as the effect feeds its editor.
constexpr uint32_t kRunFrames = 64;

// A peak rounded to float stays above 1 when it was above 1, so the LED decides as it would on
// the double.
float peakPortValue(double peak) {
    const float value = static_cast<float>(peak);
    if (peak > 1.0 && !(value > 1.0f)) {
        return std::nextafter(1.0f, 2.0f);
    }
    return value;
}

} // namespace

MeterOutputs::MeterOutputs(double rate)
    : sampleRate(rate),
      holdFrames(static_cast<uint64_t>(std::ceil(rate * kPeakHoldMs / 1000.0))) {
    // The editor's meters are set up with the rate as the host's float, then widened.
    reset();
}

void MeterOutputs::reset() {
    const double rate = static_cast<double>(static_cast<float>(sampleRate));
    filters.setupFilter(rate);
    peaks = {};
}

void MeterOutputs::PeakHold::take(double top, uint32_t count, uint64_t holdFrames) {
    if (top > held) {
        held = top;
    } else if (remaining > count) {
        remaining -= count;
        return;
    } else {
        held = top > 0.0 ? top : 0.0;
    }
    remaining = holdFrames;
    taken = (taken + 1) % kPeakCountWrap;
}

template <effect::ChannelMode Mode>
void MeterOutputs::processRuns(const float* inLeft, const float* inRight, float* outLeft,
                               float* outRight, uint32_t frames) {
    for (uint32_t start = 0; start < frames; start += kRunFrames) {
        const uint32_t count = std::min(kRunFrames, frames - start);
        const float* inL = inLeft + start;
        const float* inR = inRight + start;
        float* outL = outLeft + start;
        float* outR = outRight + start;
        const meter::LevelPair top = filters.feedRun(count, [=](std::size_t n) {
            const float l = inL[n];
            const float r = inR[n];
            outL[n] = l;
            outR[n] = r;
            return effect::levelsFor(Mode, false, l, r);
        });
        peaks[0].take(top.first, count, holdFrames);
        peaks[1].take(top.second, count, holdFrames);
    }
}

void MeterOutputs::process(const float* inLeft, const float* inRight, float* outLeft,
                           float* outRight, uint32_t frames, effect::ChannelMode mode) {
    // The mode chosen once per block, not per frame.
    switch (mode) {
    case effect::ChannelMode::mean:
        processRuns<effect::ChannelMode::mean>(inLeft, inRight, outLeft, outRight, frames);
        return;
    case effect::ChannelMode::leftRight:
        break;
    case effect::ChannelMode::meanDifference:
        processRuns<effect::ChannelMode::meanDifference>(inLeft, inRight, outLeft, outRight,
                                                         frames);
        return;
    }
    processRuns<effect::ChannelMode::leftRight>(inLeft, inRight, outLeft, outRight, frames);
}

MeterOutputs::Values MeterOutputs::values() const {
    Values values{};
    for (std::size_t side = 0; side < 2; ++side) {
        const double level = filters.level(int(side));
        const float rounded = static_cast<float>(level);
        values.level[side] = rounded;
        values.rest[side] =
            std::isfinite(rounded) ? static_cast<float>(level - static_cast<double>(rounded)) : 0.0f;
        values.peak[side] = peakPortValue(peaks[side].held);
        values.peakCount[side] = static_cast<float>(peaks[side].taken);
    }
    return values;
}

} // namespace lv2plugin
