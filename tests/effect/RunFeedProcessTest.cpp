// Processing feeds the meters a run of frames at a time; whatever the block sizes, the meters and
// LEDs must end each block exactly where feeding them frame by frame leaves them, and every
// sample must come out as it went in.
#include "ReferenceBallistics.h"
#include "TestHost.h"
#include "effect/ChannelMode.h"
#include "meter/PeakLevel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

using testhost::Instance;

namespace {

constexpr float kRate = 48000.0f;
constexpr std::size_t kSignalFrames = 1 << 16;

uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

// Noise up to twice full scale, with denormals, signed zeros, levels just above full scale,
// and now and then infinity or NaN.
template <typename Sample>
std::vector<Sample> signal(unsigned seed) {
    using limits = std::numeric_limits<Sample>;
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-2.0, 2.0);
    std::vector<Sample> v(kSignalFrames);
    for (std::size_t n = 0; n < v.size(); ++n) {
        v[n] = static_cast<Sample>(dist(gen));
        switch (n % 101) {
        case 3: v[n] = limits::denorm_min(); break;
        case 4: v[n] = -limits::denorm_min(); break;
        case 5: v[n] = Sample(-0.0); break;
        case 6: v[n] = std::nextafter(Sample(1), Sample(2)); break;
        case 7: v[n] = -std::nextafter(Sample(1), Sample(2)); break;
        default: break;
        }
    }
    for (std::size_t n = 4000 + seed; n < v.size(); n += 9973) {
        v[n] = limits::quiet_NaN();
    }
    for (std::size_t n = 7000 + seed; n < v.size(); n += 15013) {
        v[n] = (n & 1) != 0 ? limits::infinity() : -limits::infinity();
    }
    return v;
}

// Runs blocks of the sizes in `sizes` (in turn, `rounds` times over) through `plugin`, whose
// editor is open, and frame by frame through two filters and two peaks of its own; after every
// block, outputs, filter outputs and peaks must be the same bits. The peaks are taken after each
// block, as a draw would; a filter that NaN or infinity has reached is put back at rest. The
// meters start from rest (a sample-rate change), so one open editor serves every call: openings
// are slow under Wine.
template <typename Sample>
void expectSameAsFrameByFrame(Instance& plugin, float mode, bool mono,
                              const std::vector<VstInt32>& sizes, int rounds = 1) {
    plugin.record->setParameter(plugin.record, 1, mode);
    VstSpeakerArrangement arrangement{};
    arrangement.numChannels = mono ? 1 : 2;
    plugin.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&arrangement),
                    &arrangement);
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, kRate);
    OrvaneVUMeterGUI& gui = plugin.gui();
    gui.ledAt(0)->takePeak();
    gui.ledAt(1)->takePeak();
    testsupport::ReferenceBallistics left(kRate);
    testsupport::ReferenceBallistics right(kRate);
    meter::PeakLevel leftPeak, rightPeak;
    const effect::ChannelMode channelMode = effect::channelModeFor(mode);

    const auto inL = signal<Sample>(1);
    const auto inR = signal<Sample>(2);
    std::vector<Sample> outL(4096), outR(4096);
    std::size_t position = 0;
    for (int round = 0; round < rounds; ++round) {
        for (VstInt32 frames : sizes) {
            if (position + static_cast<std::size_t>(frames) > kSignalFrames) {
                position = 0;
            }
            Sample* in[2] = {const_cast<Sample*>(inL.data() + position),
                             const_cast<Sample*>(inR.data() + position)};
            Sample* out[2] = {outL.data(), outR.data()};
            plugin.process(in, out, frames);
            for (VstInt32 n = 0; n < frames; ++n) {
                const meter::LevelPair levels = effect::levelsFor(
                    channelMode, mono, static_cast<double>(inL[position + n]),
                    static_cast<double>(inR[position + n]));
                left.feedLevel(levels.first);
                right.feedLevel(levels.second);
                leftPeak.feedLevel(levels.first);
                rightPeak.feedLevel(levels.second);
            }
            const std::size_t bytes = static_cast<std::size_t>(frames) * sizeof(Sample);
            ASSERT_EQ(std::memcmp(outL.data(), in[0], bytes), 0) << "block of " << frames;
            ASSERT_EQ(std::memcmp(outR.data(), in[1], bytes), 0) << "block of " << frames;
            ASSERT_EQ(bits(gui.meterAt(0)->level()), bits(left.level()))
                << "block of " << frames << " at frame " << position;
            ASSERT_EQ(bits(gui.meterAt(1)->level()), bits(right.level()))
                << "block of " << frames << " at frame " << position;
            ASSERT_EQ(bits(gui.ledAt(0)->takePeak()), bits(leftPeak.takePeak()))
                << "block of " << frames << " at frame " << position;
            ASSERT_EQ(bits(gui.ledAt(1)->takePeak()), bits(rightPeak.takePeak()))
                << "block of " << frames << " at frame " << position;
            if (!std::isfinite(left.level()) || !std::isfinite(right.level())) {
                plugin.dispatch(effSetSampleRate, 0, 0, nullptr, kRate);
                left.setupFilter(kRate);
                right.setupFilter(kRate);
            }
            position += static_cast<std::size_t>(frames);
        }
    }
}

// Around the run length and its multiples, odd ones included.
const std::vector<VstInt32> kAroundRuns = {1,   2,   3,   5,    63,   64,   65,   127, 128,
                                           129, 511, 512, 513,  1000, 4095, 4096, 7,   191};

std::vector<VstInt32> everySize() {
    std::vector<VstInt32> sizes;
    for (VstInt32 frames = 1; frames <= 4096; ++frames) {
        sizes.push_back(frames);
    }
    return sizes;
}

} // namespace

TEST(RunFeedProcessing, EveryBlockSizeMatchesFrameByFrameFeedingInBothPrecisions) {
    Instance plugin;
    plugin.openEditor();
    expectSameAsFrameByFrame<float>(plugin, 0.5f, false, everySize());
    expectSameAsFrameByFrame<double>(plugin, 0.5f, false, everySize());
}

TEST(RunFeedProcessing, EveryModeMatchesFrameByFrameFeeding) {
    Instance plugin;
    plugin.openEditor();
    for (float mode : {0.0f, 0.5f, 1.0f}) {
        for (bool mono : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (mono ? ", mono" : ""));
            expectSameAsFrameByFrame<float>(plugin, mode, mono, kAroundRuns, 3);
            expectSameAsFrameByFrame<double>(plugin, mode, mono, kAroundRuns, 3);
        }
    }
}

// A host may hand each channel's input back as the other channel's output. Frame by frame, both
// samples are read before either is written, so the channels come out swapped in place; no part
// of one channel may be written before it has been read, open editor or closed, whole runs or not.
TEST(RunFeedProcessing, CrossedBuffersGiveEachFrameItsOwnSamples) {
    for (bool open : {false, true}) {
        Instance plugin;
        if (open) {
            plugin.openEditor();
        }
        for (VstInt32 frames : {1, 64, 100, 4096}) {
            const auto left = signal<float>(1);
            const auto right = signal<float>(2);
            std::vector<float> a(left.begin(), left.begin() + frames);
            std::vector<float> b(right.begin(), right.begin() + frames);
            float* in[2] = {a.data(), b.data()};
            float* out[2] = {b.data(), a.data()};
            plugin.record->processReplacing(plugin.record, in, out, frames);
            const std::size_t bytes = static_cast<std::size_t>(frames) * sizeof(float);
            EXPECT_EQ(std::memcmp(b.data(), left.data(), bytes), 0) << frames;
            EXPECT_EQ(std::memcmp(a.data(), right.data(), bytes), 0) << frames;
        }
    }
}
