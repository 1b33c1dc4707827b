// The needle's answer to a tone switched on at the reference level: the meter's own filter fed
// the way the plug-in feeds it, sample by sample within blocks, and the figures the VU standard
// sets for it (99 % of the final reading at 300 ms, an overshoot of 1 to 1.5 %).
#pragma once

#include <cstddef>
#include <vector>

namespace ballistics {

constexpr double kToneHz = 1000.0;
constexpr double kReferenceDb = -18.0; // the level that reads 0 VU on a new meter
constexpr double kRunSeconds = 2.0;    // long enough to settle to well below 1e-8
constexpr double kSettleSeconds = 0.1; // the final stretch whose mean is the settled reading

struct StepResponse {
    double sampleRate = 0.0;
    std::size_t blockSize = 0;
    // The filter output after each frame fed, frame by frame (the reference).
    std::vector<double> output;
    // The filter output after each frame fed, relative to the settled reading: entry n is the
    // needle once n + 1 frames have been fed, at time (n + 1) / sampleRate after the tone began.
    std::vector<double> deflection;
    double settled = 0.0;      // mean filter output over the last kSettleSeconds
    long framesTo99 = -1;      // frames fed when the deflection first reached 0.99; -1: never
    double overshoot = 0.0;    // highest deflection minus 1
    long framesToPeak = 0;     // frames fed when the highest deflection was reached
    // The output that a meter fed block by block published at the end of each block, compared
    // with the frame-by-frame reference at the same point: the block path leaves the filter
    // exactly where feeding frame by frame does.
    bool blocksMatchReference = true;

    double secondsTo99() const { return double(framesTo99) / sampleRate; }
    double secondsToPeak() const { return double(framesToPeak) / sampleRate; }
};

// The tone as a host hands it over: float samples of a sine of amplitude 10^(kReferenceDb / 20)
// starting at phase 0, kRunSeconds long. Empty unless `sampleRate` > 0.
std::vector<float> toneAtReference(double sampleRate);

// The tone is fed in blocks of `blockSize` frames (the last one shorter) as the plug-in feeds the
// left meter in its left-and-right mode. `sampleRate` > 0, `blockSize` > 0; otherwise the
// response is empty.
StepResponse measureStepResponse(double sampleRate, std::size_t blockSize);

} // namespace ballistics
