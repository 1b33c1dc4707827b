#include "StepResponse.h"

#include "effect/ChannelMode.h"
#include "meter/StereoBallistics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ballistics {

namespace {

// `count` levels into the left filter, in one run (the right one gets silence).
void feedRun(meter::StereoBallistics& meters, const double* levels, std::size_t count) {
    meters.feedRun(count, [levels](std::size_t n) { return meter::LevelPair{levels[n], 0.0}; });
}

} // namespace

std::vector<float> toneAtReference(double sampleRate) {
    if (!(sampleRate > 0.0)) {
        return {};
    }
    const auto frames = static_cast<std::size_t>(std::llround(kRunSeconds * sampleRate));
    const double amplitude = std::pow(10.0, kReferenceDb / 20.0);
    std::vector<float> tone(frames);
    for (std::size_t n = 0; n < frames; ++n) {
        tone[n] = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * kToneHz * double(n) / sampleRate));
    }
    return tone;
}

StepResponse measureStepResponse(double sampleRate, std::size_t blockSize) {
    StepResponse result;
    result.sampleRate = sampleRate;
    result.blockSize = blockSize;
    const auto frames = static_cast<std::size_t>(std::llround(kRunSeconds * sampleRate));
    const auto settleFrames = static_cast<std::size_t>(std::llround(kSettleSeconds * sampleRate));
    if (sampleRate <= 0.0 || blockSize == 0 || settleFrames == 0 || settleFrames > frames) {
        return result;
    }

    // The host's samples are floats; processing rectifies them in double.
    const std::vector<float> tone = toneAtReference(sampleRate);
    std::vector<double> levels(frames);
    for (std::size_t n = 0; n < frames; ++n) {
        levels[n] = effect::levelsFor(effect::ChannelMode::leftRight, false, tone[n], 0.0).first;
    }

    // The reference, frame by frame: every output is seen. The meter runs at the rate the host
    // gives as a float.
    const auto rate = static_cast<double>(static_cast<float>(sampleRate));
    meter::StereoBallistics reference(rate);
    std::vector<double>& output = result.output;
    output.resize(frames);
    for (std::size_t n = 0; n < frames; ++n) {
        feedRun(reference, levels.data() + n, 1);
        output[n] = reference.level(0);
    }

    // The block path, read where a draw could see it between blocks.
    meter::StereoBallistics blockFed(rate);
    for (std::size_t start = 0; start < frames; start += blockSize) {
        const std::size_t count = std::min(blockSize, frames - start);
        feedRun(blockFed, levels.data() + start, count);
        if (blockFed.level(0) != output[start + count - 1]) {
            result.blocksMatchReference = false;
        }
    }

    double sum = 0.0;
    for (std::size_t n = frames - settleFrames; n < frames; ++n) {
        sum += output[n];
    }
    result.settled = sum / double(settleFrames);

    result.deflection.resize(frames);
    double highest = -INFINITY;
    for (std::size_t n = 0; n < frames; ++n) {
        const double d = output[n] / result.settled;
        result.deflection[n] = d;
        if (result.framesTo99 < 0 && d >= 0.99) {
            result.framesTo99 = long(n) + 1;
        }
        if (d > highest) {
            highest = d;
            result.framesToPeak = long(n) + 1;
        }
    }
    result.overshoot = highest - 1.0;
    return result;
}

} // namespace ballistics
