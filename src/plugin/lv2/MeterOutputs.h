// The measuring half of the plug-in: passes a stereo block through unchanged and runs the
// needles' ballistics and the LEDs' peaks on it at the sample rate, as the VST 2.4 effect feeds
// its open editor; then tells the values its output ports carry to the editor.
#pragma once

#include "effect/ChannelMode.h"
#include "meter/StereoBallistics.h"

#include <array>
#include <cstdint>

namespace lv2plugin {

class MeterOutputs {
public:
    explicit MeterOutputs(double sampleRate);

    // Both needles at rest, both peaks 0.
    void reset();
    // Audio thread. Copies each frame (both samples read before either is written, so outputs may
    // be the inputs) and feeds its levels for `mode`. No allocation, no lock.
    void process(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                 uint32_t frames, effect::ChannelMode mode);

    // What the output ports carry, index 0 left and 1 right.
    struct Values {
        std::array<float, 2> level; // the filter output rounded to float
        std::array<float, 2> rest;  // the filter output minus level, rounded to float
        std::array<float, 2> peak;  // the largest level of the last kPeakHoldMs; above 1 when
                                    // that level was above 1
        std::array<float, 2> peakCount; // how many levels the peak has taken, modulo the wrap
    };
    Values values() const;

private:
    // A level stays for holdFrames frames, or until a larger one comes; each level taken counts.
    struct PeakHold {
        double held = 0.0;
        uint64_t remaining = 0;
        uint32_t taken = 0;
        void take(double top, uint32_t count, uint64_t holdFrames);
    };

    template <effect::ChannelMode Mode>
    void processRuns(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                     uint32_t frames);

    meter::StereoBallistics filters;
    std::array<PeakHold, 2> peaks{};
    double sampleRate;
    uint64_t holdFrames;
};

} // namespace lv2plugin
