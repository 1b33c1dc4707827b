#include "StepResponse.h"

#include "effect/ChannelMode.h"
#include "meter/VuBallistics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ballistics {

namespace {

constexpr meter::FrameTable kFrames = {4, 21, 32, 42, 56, 65, 74, 84, 97, 109, 123, 129};

// The block path of the meter: what processing does with one block of levels.
void feedBlock(meter::VuBallistics& meter, const double* levels, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n) {
        meter.feedLevel(levels[n]);
    }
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

    // The reference, frame by frame: every output is seen.
    const auto rate = static_cast<float>(sampleRate);
    meter::VuBallistics reference(rate, kFrames);
    std::vector<double>& output = result.output;
    output.resize(frames);
    for (std::size_t n = 0; n < frames; ++n) {
        reference.feedLevel(levels[n]);
        output[n] = reference.level();
    }

    // The block path, read where a draw could see it between blocks.
    meter::VuBallistics blockFed(rate, kFrames);
    for (std::size_t start = 0; start < frames; start += blockSize) {
        const std::size_t count = std::min(blockSize, frames - start);
        feedBlock(blockFed, levels.data() + start, count);
        if (blockFed.level() != output[start + count - 1]) {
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
