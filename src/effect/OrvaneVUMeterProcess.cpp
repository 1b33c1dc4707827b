// Audio processing: every sample passes through unchanged, and every sample frame gives the
// editor one pair of levels. The levels go to the editor a run of frames at a time: a run is
// copied, its levels are computed into buffers on the stack, and the meters and LEDs take the
// whole run in one call each.
#include "effect/OrvaneVUMeter.h"

#include "editor/OrvaneVUMeterGUI.h"
#include "effect/ChannelMode.h"

namespace {

using effect::ChannelMode;

constexpr VstInt32 kRunFrames = 64;

template <typename Sample>
void copyBlock(const Sample* inLeft, const Sample* inRight, Sample* outLeft, Sample* outRight,
               VstInt32 sampleFrames) {
    for (VstInt32 n = 0; n < sampleFrames; ++n) {
        const Sample left = inLeft[n];
        const Sample right = inRight[n];
        outLeft[n] = left;
        outRight[n] = right;
    }
}

// One run of `count` frames (at most kRunFrames): the whole run is read before any of it is
// written, since the buffers may be the same, and its level pairs go to `first` and `second`.
// Called with the constant kRunFrames for every full run, so that the loops have a known length
// and compile to vector code; the last run of a block may be shorter.
template <ChannelMode Mode, bool Mono, typename Sample>
inline void copyRun(const Sample* inLeft, const Sample* inRight, Sample* outLeft,
                    Sample* outRight, VstInt32 count, double* first, double* second) {
    Sample left[kRunFrames];
    Sample right[kRunFrames];
    for (VstInt32 n = 0; n < count; ++n) {
        left[n] = inLeft[n];
        right[n] = inRight[n];
    }
    for (VstInt32 n = 0; n < count; ++n) {
        outLeft[n] = left[n];
        outRight[n] = right[n];
    }
    for (VstInt32 n = 0; n < count; ++n) {
        const effect::LevelPair levels = effect::levelsFor(
            Mode, Mono, static_cast<double>(left[n]), static_cast<double>(right[n]));
        first[n] = levels.first;
        second[n] = levels.second;
    }
}

template <ChannelMode Mode, bool Mono, typename Sample>
void feedBlock(OrvaneVUMeterGUI::LevelFeed& feed, const Sample* inLeft, const Sample* inRight,
               Sample* outLeft, Sample* outRight, VstInt32 sampleFrames) {
    double first[kRunFrames];
    double second[kRunFrames];
    VstInt32 start = 0;
    for (; sampleFrames - start >= kRunFrames; start += kRunFrames) {
        copyRun<Mode, Mono>(inLeft + start, inRight + start, outLeft + start, outRight + start,
                            kRunFrames, first, second);
        feed.feedRun(first, second, kRunFrames);
    }
    const VstInt32 rest = sampleFrames - start;
    if (rest > 0) {
        copyRun<Mode, Mono>(inLeft + start, inRight + start, outLeft + start, outRight + start,
                            rest, first, second);
        feed.feedRun(first, second, static_cast<std::size_t>(rest));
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
    const effect::ChannelMode mode = effect::channelModeFor(getParameter(1));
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
