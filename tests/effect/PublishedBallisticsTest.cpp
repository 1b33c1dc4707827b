// The published step response (tools/ballistics) is what the plug-in's own processing makes of
// the tone: the same filter output, bit for bit, wherever a draw could read it, at every rate,
// block size and precision. The figures measured frame by frame therefore hold for the plug-in.
#include "StepResponse.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

using testhost::Instance;

namespace {

// Feeds `tone` on the left channel (silence on the right) through the plug-in in blocks and
// counts the blocks after which the left meter's published output differs from `expected`.
template <typename Sample>
long blocksDifferingFromReference(double rate, std::size_t blockSize,
                                  const std::vector<float>& tone,
                                  const std::vector<double>& expected) {
    Instance plugin;
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    plugin.openEditor();
    OrvaneVU* meter = plugin.gui().meterAt(0);
    if (meter == nullptr) {
        ADD_FAILURE() << "the editor did not open";
        return -1;
    }
    std::vector<Sample> left(blockSize), right(blockSize), outLeft(blockSize), outRight(blockSize);
    long differing = 0;
    for (std::size_t start = 0; start < tone.size(); start += blockSize) {
        const std::size_t count = std::min(blockSize, tone.size() - start);
        std::copy(tone.begin() + std::ptrdiff_t(start),
                  tone.begin() + std::ptrdiff_t(start + count), left.begin());
        Sample* in[2] = {left.data(), right.data()};
        Sample* out[2] = {outLeft.data(), outRight.data()};
        plugin.process(in, out, VstInt32(count));
        if (meter->level() != expected[start + count - 1]) {
            ++differing;
        }
    }
    return differing;
}

} // namespace

TEST(PublishedBallistics, ProcessingLeavesTheMeterWhereTheReferenceIsAfterEveryBlock) {
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 192000.0}) {
        const std::vector<float> tone = ballistics::toneAtReference(rate);
        const ballistics::StepResponse reference = ballistics::measureStepResponse(rate, 1);
        ASSERT_EQ(reference.output.size(), tone.size());
        for (std::size_t block : {std::size_t{1}, std::size_t{37}, std::size_t{512},
                                  std::size_t{4096}}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << block);
            EXPECT_EQ(blocksDifferingFromReference<float>(rate, block, tone, reference.output), 0)
                << "single precision";
            EXPECT_EQ(blocksDifferingFromReference<double>(rate, block, tone, reference.output), 0)
                << "double precision";
        }
    }
}
