/*
 * Tests the audio path. Output is a bit-exact copy of the input in both precisions, every mode,
 * stereo and mono, and with the editor open or closed, even when input and output are the same
 * buffers. With the editor open, each block also feeds a pair of levels to the LEDs and meters,
 * and Mode decides how that pair is formed from left and right. A mode set during a block applies
 * from the next block. Empty, negative or partly null blocks feed nothing, and a closed editor is
 * fed nothing, so reopened meters start at rest.
 */
#include "TestHost.h"
#include "effect/ChannelMode.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <random>
#include <thread>
#include <vector>

using testhost::Instance;

namespace {

// Index 1 is Mode, set through the host's parameter callback.
void setMode(Instance& plugin, float mode) {
    plugin.record->setParameter(plugin.record, 1, mode);
}

// Processes one frame in single precision and answers the pair the LEDs received.
std::pair<double, double> levelsOf(Instance& plugin, float l, float r) {
    float left[1] = {l};
    float right[1] = {r};
    float* in[2] = {left, right};
    float outL[1], outR[1];
    float* out[2] = {outL, outR};
    // Taking the peaks first clears what earlier blocks left, so the peaks read after the
    // one-frame block come from that block alone.
    plugin.gui().ledAt(0)->takePeak();
    plugin.gui().ledAt(1)->takePeak();
    plugin.record->processReplacing(plugin.record, in, out, 1);
    return {plugin.gui().ledAt(0)->takePeak(), plugin.gui().ledAt(1)->takePeak()};
}

template <typename Sample>
std::vector<Sample> noise(std::size_t count, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-2.0, 2.0);
    std::vector<Sample> v(count);
    for (auto& s : v) {
        s = static_cast<Sample>(dist(gen));
    }
    // Seeds 1 and 2 make the blocks repeatable. The first four samples are replaced by NaN,
    // negative infinity, the smallest denormal and negative zero, which are values that arithmetic
    // could alter or that == cannot compare.
    v[0] = std::numeric_limits<Sample>::quiet_NaN();
    v[1] = -std::numeric_limits<Sample>::infinity();
    v[2] = std::numeric_limits<Sample>::denorm_min();
    v[3] = -0.0;
    return v;
}

template <typename Sample>
bool sameBits(const std::vector<Sample>& a, const std::vector<Sample>& b) {
    // memcmp compares bit patterns. NaN never equals itself under ==, and −0.0 == 0.0 is true, so
    // only a byte comparison proves the copy exact.
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(Sample)) == 0;
}

template <typename Sample>
void expectPassThrough() {
    constexpr std::size_t kFrames = 512;
    for (float mode : {0.0f, 0.5f, 1.0f}) {
        for (bool mono : {false, true}) {
            for (bool editorOpen : {false, true}) {
                Instance plugin;
                setMode(plugin, mode);
                VstSpeakerArrangement arr{};
                arr.numChannels = mono ? 1 : 2;
                // The arrangement is passed both as the value and as the pointer argument;
                // numChannels 1 selects mono.
                plugin.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&arr),
                                &arr);
                if (editorOpen) {
                    plugin.openEditor();
                }
                const auto left = noise<Sample>(kFrames, 1);
                const auto right = noise<Sample>(kFrames, 2);
                std::vector<Sample> outL(kFrames), outR(kFrames);
                // The inputs are copies, so the originals stay as the reference and any write to
                // an input shows up in the copies.
                std::vector<Sample> inL = left, inR = right;
                Sample* in[2] = {inL.data(), inR.data()};
                Sample* out[2] = {outL.data(), outR.data()};
                plugin.process(in, out, kFrames);
                EXPECT_TRUE(sameBits(outL, left));
                EXPECT_TRUE(sameBits(outR, right));
                EXPECT_TRUE(sameBits(inL, left)) << "inputs are only read";
                // The same buffers as input and output.
                plugin.process(in, in, kFrames);
                EXPECT_TRUE(sameBits(inL, left));
                EXPECT_TRUE(sameBits(inR, right));
            }
        }
    }
}

} // namespace

TEST(Processing, SinglePrecisionPassesEverySampleUnchanged) { expectPassThrough<float>(); }

TEST(Processing, DoublePrecisionPassesEverySampleUnchanged) { expectPassThrough<double>(); }

TEST(Processing, LevelPairOfEachMode) {
    struct Case {
        float mode;
        double first, second;
    };
    // Going by the case comments, third and the float just below it straddle the edge between
    // modes 0 and 1, and 0.6666666 and 0.6666667 straddle the edge between modes 1 and 2.
    const float third = std::bit_cast<float>(uint32_t{0x3EAAAAAB});
    const Case cases[] = {
        {0.5f, 0.8, 0.4},
        {0.0f, 0.6, 0.6},
        {1.0f, 0.6, 0.2},
        {third, 0.8, 0.4},                         // 0.33333334: mode 1
        {std::nextafter(third, 0.0f), 0.6, 0.6},   // 0.3333333: mode 0
        {0.6666666f, 0.8, 0.4},                    // mode 1
        {0.6666667f, 0.6, 0.2},                    // mode 2
    };
    Instance plugin;
    plugin.openEditor();
    for (const Case& c : cases) {
        setMode(plugin, c.mode);
        // Every case uses left 0.8 and right −0.4. Mode 1 reports the magnitudes 0.8 and 0.4, mode
        // 0 reports 0.6 twice, and mode 2 reports 0.6 and 0.2.
        const auto [first, second] = levelsOf(plugin, 0.8f, -0.4f);
        EXPECT_NEAR(first, c.first, 1e-7) << c.mode;
        EXPECT_NEAR(second, c.second, 1e-7) << c.mode;
    }
}

TEST(Processing, ModeThatIsNotANumberMeansLeftAndRight) {
    EXPECT_EQ(effect::channelModeFor(std::numeric_limits<float>::quiet_NaN()),
              effect::ChannelMode::leftRight);
}

// The host changes Mode from another thread while a long block is being processed: the block
// keeps the mode it started with, the next block takes the new one.
TEST(Processing, ModeChangeDuringABlockWaitsForTheNextBlock) {
    Instance plugin;
    plugin.openEditor();
    setMode(plugin, 0.5f);
    // 2^21 frames make the block long enough for the mode change to land while it is running.
    constexpr VstInt32 kFrames = 1 << 21;
    std::vector<float> left(kFrames, 0.8f), right(kFrames, -0.4f);
    float* io[2] = {left.data(), right.data()};
    std::thread audio([&] { plugin.record->processReplacing(plugin.record, io, io, kFrames); });
    // Wait until the block has started feeding; a block that never feeds fails instead of
    // hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool feeding = false;
    // A nonzero peak on the second LED shows the block has begun feeding, so the switch to mode 0
    // comes after the block started.
    while (!(feeding = plugin.gui().ledAt(1)->peak() != 0.0) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    setMode(plugin, 0.0f);
    audio.join();
    ASSERT_TRUE(feeding) << "the block fed no level within a minute";
    // 0.4 is mode 1's second level for these samples, where mode 0 would have given 0.6. The
    // one-frame block that follows then shows 0.6.
    EXPECT_NEAR(plugin.gui().ledAt(1)->takePeak(), 0.4, 1e-7) << "mode 1 for the whole block";
    plugin.record->processReplacing(plugin.record, io, io, 1);
    EXPECT_NEAR(plugin.gui().ledAt(1)->takePeak(), 0.6, 1e-7) << "mode 0 from the next block";
}

TEST(Processing, MonoArrangementFeedsTheLeftChannelTwice) {
    Instance plugin;
    plugin.openEditor();
    VstSpeakerArrangement mono{};
    mono.numChannels = 1;
    plugin.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&mono), &mono);
    for (float mode : {0.0f, 0.5f, 1.0f}) {
        setMode(plugin, mode);
        // In mono the left sample −0.5 stands in for both channels, so every mode reports 0.5
        // twice and the right sample 0.9 never appears.
        const auto [first, second] = levelsOf(plugin, -0.5f, 0.9f);
        EXPECT_EQ(first, 0.5);
        EXPECT_EQ(second, 0.5);
    }
}

TEST(Processing, EmptyAndNegativeBlocksWriteAndFeedNothing) {
    Instance plugin;
    plugin.openEditor();
    float in0[4] = {1.5f, 1.5f, 1.5f, 1.5f}, in1[4] = {1.5f, 1.5f, 1.5f, 1.5f};
    float out0[4] = {}, out1[4] = {};
    float* in[2] = {in0, in1};
    float* out[2] = {out0, out1};
    // Frame counts of zero, minus one and the most negative value each leave out0 at 0 and the LED
    // and meter at rest, although every input holds 1.5.
    for (VstInt32 frames : {0, -1, std::numeric_limits<VstInt32>::min()}) {
        plugin.record->processReplacing(plugin.record, in, out, frames);
        EXPECT_EQ(out0[0], 0.0f);
        EXPECT_EQ(plugin.gui().ledAt(0)->peak(), 0.0);
        EXPECT_EQ(plugin.gui().meterAt(0)->level(), 0.0);
    }
}

TEST(Processing, MissingBuffersAreSkipped) {
    Instance plugin;
    plugin.openEditor();
    float buf[4] = {2.0f, 2.0f, 2.0f, 2.0f};
    // buf holds 2.0, so a block that fed anything would raise the peak. A null channel in either
    // array, or a null array, must feed nothing.
    float* partial[2] = {buf, nullptr};
    float* full[2] = {buf, buf};
    plugin.record->processReplacing(plugin.record, partial, full, 4);
    plugin.record->processReplacing(plugin.record, full, partial, 4);
    plugin.record->processReplacing(plugin.record, nullptr, full, 4);
    plugin.record->processDoubleReplacing(plugin.record, nullptr, nullptr, 4);
    EXPECT_EQ(plugin.gui().ledAt(0)->peak(), 0.0);
}

TEST(Processing, ClosedEditorIsFedNothing) {
    Instance plugin;
    plugin.openEditor();
    plugin.closeEditor();
    std::vector<float> loud(4096, 1.5f);
    float* io[2] = {loud.data(), loud.data()};
    plugin.record->processReplacing(plugin.record, io, io, 4096);
    // While the editor is closed the gui has no meters. The reopened meters start at level 0,
    // frame 0 and no peak, so nothing from the 4096 loud frames carries over.
    EXPECT_EQ(plugin.gui().meterAt(0), nullptr);
    plugin.openEditor();
    EXPECT_EQ(plugin.gui().meterAt(0)->level(), 0.0) << "meters start at rest";
    EXPECT_EQ(plugin.gui().meterAt(0)->currentFrame(), 0u);
    EXPECT_EQ(plugin.gui().ledAt(0)->peak(), 0.0);
}
