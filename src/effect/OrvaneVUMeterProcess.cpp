// Audio processing: every sample passes through unchanged, and every sample frame gives the
// editor one pair of levels. The levels go to the editor a run of frames at a time: the meters'
// filters and the LEDs take a whole run in one call, which copies the run's frames and computes
// their levels as it steps the filters.
#include "effect/OrvaneVUMeter.h"

#include "editor/OrvaneVUMeterGUI.h"
#include "editor/Parameters.h"
#include "effect/ChannelMode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

using effect::ChannelMode;

constexpr VstInt32 kRunFrames = 64;

// True when the `frames` samples from `a` and those from `b` share memory.
template <typename Sample>
bool overlap(const Sample* a, const Sample* b, VstInt32 frames) {
    const auto begin = [](const Sample* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const std::uintptr_t bytes = static_cast<std::uintptr_t>(frames) * sizeof(Sample);
    return begin(a) < begin(b) + bytes && begin(b) < begin(a) + bytes;
}

// Copies a block, each frame's two samples read before either is written. When neither output
// shares memory with the other channel's input, the channels are independent and each is moved
// whole (the same bits, whether or not a channel's output is its input).
template <typename Sample>
void copyBlock(const Sample* inLeft, const Sample* inRight, Sample* outLeft, Sample* outRight,
               VstInt32 sampleFrames) {
    if (!overlap<Sample>(outLeft, inRight, sampleFrames) &&
        !overlap<Sample>(outRight, inLeft, sampleFrames) &&
        !overlap<Sample>(outLeft, outRight, sampleFrames)) {
        const std::size_t bytes = static_cast<std::size_t>(sampleFrames) * sizeof(Sample);
        std::memmove(outLeft, inLeft, bytes);
        std::memmove(outRight, inRight, bytes);
        return;
    }
    for (VstInt32 n = 0; n < sampleFrames; ++n) {
        const Sample left = inLeft[n];
        const Sample right = inRight[n];
        outLeft[n] = left;
        outRight[n] = right;
    }
}

// Copies a block and feeds its levels to the meters and LEDs a run of kRunFrames at a time (the
// last run may be shorter). Each frame's two samples are read before either is written, since
// the buffers may be the same; the copy and the levels of a frame are computed in the loop that
// steps the filters, where they fill the time each step waits for the one before.
template <ChannelMode Mode, bool Mono, typename Sample>
void feedBlock(OrvaneVUMeterGUI::LevelFeed& feed, const Sample* inLeft, const Sample* inRight,
               Sample* outLeft, Sample* outRight, VstInt32 sampleFrames) {
    for (VstInt32 start = 0; start < sampleFrames; start += kRunFrames) {
        const Sample* inL = inLeft + start;
        const Sample* inR = inRight + start;
        Sample* outL = outLeft + start;
        Sample* outR = outRight + start;
        const auto count = static_cast<std::size_t>(std::min(kRunFrames, sampleFrames - start));
        feed.feedLevels(count, [=](std::size_t n) {
            const Sample left = inL[n];
            const Sample right = inR[n];
            outL[n] = left;
            outR[n] = right;
            return effect::levelsFor(Mode, Mono, static_cast<double>(left),
                                     static_cast<double>(right));
        });
    }
}

template <typename Sample>
using BlockFeeder = void (*)(OrvaneVUMeterGUI::LevelFeed&, const Sample*, const Sample*, Sample*,
                             Sample*, VstInt32);

template <typename Sample>
BlockFeeder<Sample> feederFor(ChannelMode mode, bool mono) {
    if (mono) {
        return feedBlock<ChannelMode::leftRight, true, Sample>; // the mode plays no part
    }
    switch (mode) {
    case ChannelMode::mean:
        return feedBlock<ChannelMode::mean, false, Sample>;
    case ChannelMode::meanDifference:
        return feedBlock<ChannelMode::meanDifference, false, Sample>;
    case ChannelMode::leftRight:
        break;
    }
    return feedBlock<ChannelMode::leftRight, false, Sample>;
}

} // namespace

template <typename Sample>
void OrvaneVUMeter::processBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames) {
    // The mode holds for the whole block.
    const effect::ChannelMode mode = effect::channelModeFor(getParameter(param::kMode));
    if (sampleFrames <= 0 || inputs == nullptr || outputs == nullptr) {
        return;
    }
    const Sample* inLeft = inputs[0];
    const Sample* inRight = inputs[1];
    Sample* outLeft = outputs[0];
    Sample* outRight = outputs[1];
    if (inLeft == nullptr || inRight == nullptr || outLeft == nullptr || outRight == nullptr) {
        return;
    }
    // The editor, when it is open, takes the levels of this whole block.
    OrvaneVUMeterGUI* editorGui = gui();
    if (editorGui == nullptr) {
        copyBlock(inLeft, inRight, outLeft, outRight, sampleFrames);
        return;
    }
    OrvaneVUMeterGUI::LevelFeed feed(*editorGui);
    if (!feed) {
        copyBlock(inLeft, inRight, outLeft, outRight, sampleFrames);
        return;
    }
    const BlockFeeder<Sample> feeder =
        feederFor<Sample>(mode, isMono.load(std::memory_order_relaxed));
    feeder(feed, inLeft, inRight, outLeft, outRight, sampleFrames);
}

void OrvaneVUMeter::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    processBlock(inputs, outputs, sampleFrames);
}

void OrvaneVUMeter::processDoubleReplacing(double** inputs, double** outputs,
                                           VstInt32 sampleFrames) {
    processBlock(inputs, outputs, sampleFrames);
}
