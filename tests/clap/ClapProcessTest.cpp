// Audio through the CLAP plug-in: every sample passes unchanged at any rate, block size and
// precision, in place or not; events inside a block take effect at their frame; blocks the
// plug-in cannot take are refused without harm.
#include "ClapTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

using namespace claptest;
using vuhost::ClapInstance;

namespace {

// Two channel buffers of one sample type, plus the two-pointer array a CLAP audio buffer takes.
template <typename Sample> struct Stereo {
    explicit Stereo(std::size_t frames) : left(frames), right(frames) {}
    std::vector<Sample> left, right;
    Sample* channels[2] = {nullptr, nullptr};
    // Each call rewrites the same channels array, so a pointer returned earlier moves too. In
    // place, input and output therefore end up as the very same array.
    Sample* const* at(std::size_t offset) {
        channels[0] = left.data() + offset;
        channels[1] = right.data() + offset;
        return channels;
    }
};

// Passes the signal through in random blocks of 1 to 16384 frames with random parameter events
// inside them; answers whether every output sample has the input's bits.
template <typename Sample> void expectPassthrough(double rate, bool inPlace, uint32_t seed) {
    // With blocks of up to 16384 frames, 120000 frames take at least 8 blocks (120000 / 16384 is
    // about 7.3).
    constexpr std::size_t kFrames = 120000;
    const std::vector<Sample> signal = testSignal<Sample>(kFrames, seed);
    Stereo<Sample> in(kFrames), out(kFrames);
    for (std::size_t n = 0; n < kFrames; ++n) {
        // testSignal interleaves the two channels: even indices go left, odd ones go right.
        in.left[n] = signal[2 * n];
        in.right[n] = signal[2 * n + 1];
    }
    // Copied before processing, because an in-place run overwrites in.
    Stereo<Sample> expected = in;
    auto instance = newInstance();
    // The maximum block size matches the 1 to 16384 range drawn below.
    ASSERT_TRUE(instance->activate(rate, 1, 16384));
    ASSERT_TRUE(instance->startProcessing());
    std::mt19937 random(seed);
    std::uniform_int_distribution<uint32_t> blockSize(1, 16384);
    vuhost::InputEvents events;
    for (std::size_t done = 0; done < kFrames;) {
        // The last block is cut to what is left: with 5000 frames left, a draw of 9000 gives 5000.
        const auto frames =
            static_cast<uint32_t>(std::min<std::size_t>(blockSize(random), kFrames - done));
        events.clear();
        // frames is at least 1, so the modulo is defined and each event lands inside its block.
        // The values 0-2 and 0-3 are the parameters' positions, and none of them may alter the
        // audio.
        events.addValue(kMode, random() % frames, random() % 3);
        events.addValue(kHeadroom, random() % frames, random() % 4);
        Sample* const* input = in.at(done);
        Sample* const* output = inPlace ? in.at(done) : out.at(done);
        ASSERT_EQ(instance->process(input, output, frames, &events), kClapProcessContinue);
        done += frames;
    }
    const auto& result = inPlace ? in : out;
    // memcmp compares bits, so the NaNs and -0 in the signal must come out exactly too, which ==
    // on the values could not check.
    EXPECT_EQ(std::memcmp(result.left.data(), expected.left.data(), kFrames * sizeof(Sample)), 0);
    EXPECT_EQ(std::memcmp(result.right.data(), expected.right.data(), kFrames * sizeof(Sample)), 0);
    instance->stopProcessing();
}

} // namespace

// 14 rates, including two that are not whole numbers. Each rate runs four passes (float or double,
// in place or not), each with its own seed, so seeds 1 to 56 give different signals and block
// sizes.
TEST(ClapProcess, EverySampleComesOutUnchanged) {
    const double rates[] = {1000.0,   8000.0,   22050.0,  44100.0,     48000.0,
                            88200.0,  96000.0,  176400.0, 192000.0,    352800.0,
                            384000.0, 768000.0, 44099.5,  47952.047952};
    uint32_t seed = 1;
    for (double rate : rates) {
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(std::to_string(rate) + (inPlace ? " Hz, in place" : " Hz"));
            expectPassthrough<float>(rate, inPlace, seed++);
            expectPassthrough<double>(rate, inPlace, seed++);
        }
    }
}

TEST(ClapProcess, BlocksWithoutUsableBuffersAreRefusedButTheirEventsCount) {
    auto instance = newInstance();
    ASSERT_TRUE(instance->activate(48000, 1, 64));
    ASSERT_TRUE(instance->startProcessing());
    const clap_plugin& p = instance->plugin();
    float left[64] = {}, right[64] = {};
    float* channels[2] = {left, right};
    float* missing[2] = {left, nullptr};
    double dl[64] = {}, dr[64] = {};
    double* doubles[2] = {dl, dr};
    vuhost::InputEvents events;
    events.addValue(kHold, 3, 1.0);
    vuhost::OutputEvents out;
    // Input and output share the same channels, so the block is processed in place.
    clap_audio_buffer input{channels, nullptr, 2, 0, 0}, output{channels, nullptr, 2, 0, 0};
    // The block has 64 frames, no transport, one input port, one output port, and the events.
    clap_process block{0, 64, nullptr, &input, &output, 1, 1, events.list(), out.list()};
    const auto run = [&] {
        vuhost::ClapHost::AudioThread audio(instance->host());
        return p.process(&p, &block);
    };
    // The unchanged block is accepted, so each refusal below comes from its one change alone.
    ASSERT_EQ(run(), kClapProcessContinue);

    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"no input port", [&] { block.audio_inputs_count = 0; }},
        {"no output port", [&] { block.audio_outputs_count = 0; }},
        {"a mono input", [&] { input.channel_count = 1; }},
        {"a channel pointer missing", [&] { output.data32 = missing; }},
        {"no channel array", [&] { input.data32 = nullptr; }},
        {"double in, single out",
         [&] {
             // Both sides have a channel array here, but of different precisions.
             input = {nullptr, doubles, 2, 0, 0};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the good block with Hold back at 0, so a Hold of 1 afterwards
        // shows that the event at frame 3 was taken although the audio was refused.
        input = {channels, nullptr, 2, 0, 0};
        output = {channels, nullptr, 2, 0, 0};
        block.audio_inputs_count = block.audio_outputs_count = 1;
        instance->setParam(kHold, 0.0);
        c.change();
        EXPECT_EQ(run(), kClapProcessError);
        EXPECT_EQ(instance->paramValue(kHold), 1.0);
    }
    // An empty block with nothing but events is fine.
    block.frames_count = 0;
    // No frames and no ports: the event at frame 3 lies past this empty block's end, yet it still
    // sets Hold.
    block.audio_inputs_count = block.audio_outputs_count = 0;
    instance->setParam(kHold, 0.0);
    EXPECT_EQ(run(), kClapProcessContinue);
    EXPECT_EQ(instance->paramValue(kHold), 1.0);
    EXPECT_EQ(p.process(&p, nullptr), kClapProcessError);
}

// Events given out of order, past the block's end or with nonsense in them are taken in the
// order given, at the nearest frame the block has, and never stop the audio.
TEST(ClapProcess, OddEventTimesStillPassTheAudio) {
    auto instance = newInstance();
    ASSERT_TRUE(instance->activate(44100, 1, 256));
    ASSERT_TRUE(instance->startProcessing());
    auto signal = testSignal<float>(256, 5);
    Stereo<float> in(256), out(256);
    for (std::size_t n = 0; n < 256; ++n) {
        in.left[n] = signal[2 * n];
        in.right[n] = signal[2 * n + 1];
    }
    vuhost::InputEvents events;
    events.addValue(kMode, 200, 0);
    // Events are taken in the order given, so this later-given one (value 2) is the one that
    // stays.
    events.addValue(kMode, 100, 2); // earlier than the one before
    // Time 100000 is far past the 256-frame block, yet the value is still applied.
    events.addValue(kXtnd, 100000, 1);
    // Header fields are size, time, space, type and flags; type 999 is no event the plug-in knows.
    clap_event_header junk{sizeof junk, 5, kClapCoreEventSpace, 999, 0};
    events.add(junk);
    ASSERT_EQ(instance->process(in.at(0), out.at(0), 256, &events), kClapProcessContinue);
    EXPECT_EQ(std::memcmp(out.left.data(), in.left.data(), 256 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(out.right.data(), in.right.data(), 256 * sizeof(float)), 0);
    EXPECT_EQ(instance->paramValue(kMode), 2.0);
    EXPECT_EQ(instance->paramValue(kXtnd), 1.0);
}
