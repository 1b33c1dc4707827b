// The state through CLAP streams: the VST 2.4 chunk's bytes, in whatever pieces a host's stream
// takes or gives; anything but a whole state read to its end restores nothing and answers false.
#include "ClapTestSupport.h"

#include "Plugin.h"
#include "VstHost.h"
#include "clap/ClapStreams.h"

#include <gtest/gtest.h>

#include <random>

using namespace claptest;

namespace {

// 7 and 13 are not multiples of 4, so floats and labels are split across pieces.
const std::size_t kPieces[] = {0, 1, 7, 13};

// States of every shape: parameter-only (defaults, and values at the ends of their range), a
// label of one byte, an ordinary label, the longest label, and bytes above 127.
std::vector<std::vector<uint8_t>> sampleStates() {
    // Unlabelled states are four values in 16 bytes. Labelled ones are five floats (the label's
    // length with its zero, then the four values) followed by the label and its zero: "x" plus its
    // zero is 2 bytes, hence the 2.0.
    return {floatBytes({0.625f, 0.5f, 0.0f, 0.0f}),
            floatBytes({1.0f, 0.0f, 1.0f, 1.0f}),
            floatBytes({2.0f, 0.0f, 1.0f, 1.0f, 0.0f}, "x"),
            labelledState("Mix bus"),
            labelledState(std::string(255, 'L')),
            labelledState("Gr\xC3\xBC\xC3\x9F"
                          "e \xE2\x99\xAA")};
}

} // namespace

// 6 states times 4 load sizes times 4 save sizes give 96 rounds, each with a fresh instance and a
// host that records no rule violations.
TEST(ClapState, SavedStateLoadsBackByteForByteInAnyPieceSize) {
    for (const auto& state : sampleStates()) {
        for (std::size_t loadPiece : kPieces) {
            for (std::size_t savePiece : kPieces) {
                SCOPED_TRACE("state of " + std::to_string(state.size()) + " bytes, pieces " +
                             std::to_string(loadPiece) + "/" + std::to_string(savePiece));
                auto instance = newInstance();
                ASSERT_TRUE(instance->loadState(state, loadPiece));
                EXPECT_EQ(instance->saveState(savePiece), state);
                EXPECT_TRUE(instance->host().violations().empty());
            }
        }
    }
}

TEST(ClapState, StatesCrossBetweenTheVstAndClapModulesUnchanged) {
    vuhost::VstHost vstHost;
    for (const auto& state : sampleStates()) {
        SCOPED_TRACE(std::to_string(state.size()) + " bytes");
        auto vst = vuhost::Plugin::load(kVstModule);
        auto instance = newInstance();
        vst->setChunk(state);
        // The VST module's chunk goes into CLAP in 7-byte pieces and comes out in 13. The 1-byte
        // save is then fed to a fresh VST module, so the bytes cross both ways.
        ASSERT_TRUE(instance->loadState(vst->getChunk(), 7));
        EXPECT_EQ(instance->saveState(13), state);
        auto vstAgain = vuhost::Plugin::load(kVstModule);
        vstAgain->setChunk(*instance->saveState(1));
        EXPECT_EQ(vstAgain->getChunk(), state);
    }
}

TEST(ClapState, LoadingTellsTheHostToReadTheValuesAgain) {
    auto instance = newInstance();
    // All four values at 1.0 put every parameter at its top position (Headroom 3, Xtnd 1), and the
    // host is asked once to rescan.
    ASSERT_TRUE(instance->loadState(floatBytes({1.0f, 1.0f, 1.0f, 1.0f})));
    EXPECT_EQ(instance->host().rescans(), 1);
    EXPECT_EQ(instance->paramValue(kHeadroom), 3.0);
    EXPECT_EQ(instance->paramValue(kXtnd), 1.0);
    EXPECT_TRUE(instance->host().violations().empty());
}

// Values outside 0 to 1 are held to the range, as the chunk reader does.
TEST(ClapState, ValuesOutsideTheRangeAreHeld) {
    auto instance = newInstance();
    // -0.5 becomes 0, while 7.0 and infinity become 1; 0.25 is inside the range and stays.
    ASSERT_TRUE(instance->loadState(floatBytes({-0.5f, 7.0f, 0.25f, INFINITY})));
    EXPECT_EQ(instance->saveState(), floatBytes({0.0f, 1.0f, 0.25f, 1.0f}));
}

TEST(ClapState, CutOrMalformedStatesRestoreNothing) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> bad;
    // Every proper prefix counts: 16 of the 16-byte state and 27 of the 27-byte "Vocals" state (20
    // bytes of floats, 6 letters and the zero), 43 cases in all.
    for (const auto& state : {floatBytes({1.0f, 0.0f, 1.0f, 1.0f}), labelledState("Vocals")})
        for (std::size_t size = 0; size < state.size(); ++size)
            bad.push_back({"cut to " + std::to_string(size) + " of " + std::to_string(state.size()),
                           std::vector<uint8_t>(state.begin(), state.begin() + size)});
    auto longer = labelledState("Vocals");
    longer.push_back(0);
    bad.push_back({"a byte after the label's zero", longer});
    auto paramsLonger = floatBytes({1.0f, 0.0f, 1.0f, 1.0f});
    paramsLonger.push_back(0);
    bad.push_back({"17 bytes", paramsLonger});
    // The other values are held to the range, but a first value of 2 in a 16-byte state is
    // refused.
    bad.push_back({"first value above 1 in the short form", floatBytes({2.0f, 0.0f, 0.0f, 0.0f})});
    bad.push_back({"a value that is not a number", floatBytes({0.5f, NAN, 0.0f, 0.0f})});
    bad.push_back({"a labelled value that is not a number",
                   floatBytes({4.0f, 0.5f, 0.5f, NAN, 0.0f}, "abc")});
    // "abc" and its zero take 4 bytes, so only a length field of exactly 4 fits. 5, 3, 4.5 and NaN
    // do not.
    bad.push_back({"length field too large", floatBytes({5.0f, 0.5f, 0.5f, 0.0f, 0.0f}, "abc")});
    bad.push_back({"length field too small", floatBytes({3.0f, 0.5f, 0.5f, 0.0f, 0.0f}, "abc")});
    bad.push_back({"length field not whole", floatBytes({4.5f, 0.5f, 0.5f, 0.0f, 0.0f}, "abc")});
    bad.push_back({"length field NaN", floatBytes({NAN, 0.5f, 0.5f, 0.0f, 0.0f}, "abc")});
    auto innerZero = labelledState("ab c");
    // The label starts after 20 bytes of floats, so index 22 is the space in "ab c".
    innerZero[22] = 0;
    bad.push_back({"a zero inside the label", innerZero});
    auto noZero = labelledState("abc");
    // The last byte is the label's zero; it is replaced here.
    noZero.back() = 'd';
    bad.push_back({"no zero at the end", noZero});
    // 255 bytes is the longest label accepted (see sampleStates); 256 gives a length field of 257.
    bad.push_back({"a label of 256 bytes", labelledState(std::string(256, 'x'))});

    for (const auto& [what, bytes] : bad) {
        for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            SCOPED_TRACE(what + ", pieces of " + std::to_string(piece));
            auto instance = newInstance();
            // Each bad state is loaded over a known one, so an unchanged save afterwards shows
            // that the refused load restored nothing, at every piece size.
            ASSERT_TRUE(instance->loadState(labelledState("kept")));
            EXPECT_FALSE(instance->loadState(bytes, piece));
            EXPECT_EQ(instance->saveState(), labelledState("kept"));
        }
    }
}

TEST(ClapState, StreamErrorsRestoreNothingAndSaveNothing) {
    auto instance = newInstance();
    const clap_plugin& p = instance->plugin();
    const auto state = labelledState("partial");
    // At state.size(), every byte has arrived and only the read after them fails; load must still
    // answer false.
    for (std::size_t at : {std::size_t{0}, std::size_t{5}, state.size() - 1, state.size()}) {
        SCOPED_TRACE("read error at " + std::to_string(at));
        vuhost::MemoryInputStream in(state, 3);
        in.failAt(at);
        EXPECT_FALSE(instance->state()->load(&p, in.stream()));
        // Nothing was loaded before, so the instance still holds the defaults.
        EXPECT_EQ(instance->saveState(), floatBytes({0.625f, 0.5f, 0.0f, 0.0f}));
    }
    ASSERT_TRUE(instance->loadState(state));
    for (std::size_t at : {std::size_t{0}, std::size_t{10}, state.size() - 1}) {
        SCOPED_TRACE("write error at " + std::to_string(at));
        vuhost::MemoryOutputStream out(4);
        out.failAfter(at);
        EXPECT_FALSE(instance->state()->save(&p, out.stream()));
    }
    EXPECT_FALSE(instance->state()->load(&p, nullptr));
    EXPECT_FALSE(instance->state()->save(&p, nullptr));
    // A stream that hands over more than it was asked for is not trusted.
    clap_istream liar{nullptr, [](const clap_istream*, void*, uint64_t size) -> int64_t {
                          // It claims one byte more than the size it was asked for.
                          return static_cast<int64_t>(size) + 1;
                      }};
    EXPECT_FALSE(instance->state()->load(&p, &liar));
    clap_ostream sink{nullptr,
                      [](const clap_ostream*, const void*, uint64_t) -> int64_t { return 0; }};
    EXPECT_FALSE(instance->state()->save(&p, &sink)); // takes nothing, ever
    // None of the failed loads or saves changed the state loaded above.
    EXPECT_EQ(instance->saveState(), state);
}

// Three megabytes of noise: a defined answer (false), nothing restored, and only as much read
// as it takes to know.
TEST(ClapState, LargeRandomStatesAreRefusedAfterAFewBytes) {
    // A fixed seed, so the noise is the same on every run.
    std::mt19937 random(47);
    for (int i = 0; i < 3; ++i) {
        // 1 << 20 is 1,048,576 bytes per round, about three megabytes over the three rounds.
        std::vector<uint8_t> noise(1 << 20);
        for (auto& b : noise)
            b = static_cast<uint8_t>(random());
        auto instance = newInstance();
        ASSERT_TRUE(instance->loadState(labelledState("before")));
        const clap_plugin& p = instance->plugin();
        // The first round streams with piece size 0 and the others with 4096. In every round, load
        // must stop within the first 4096 bytes.
        vuhost::MemoryInputStream in(noise, i == 0 ? 0 : 4096);
        EXPECT_FALSE(instance->state()->load(&p, in.stream()));
        EXPECT_LE(in.position(), 4096u);
        EXPECT_EQ(instance->saveState(), labelledState("before"));
    }
}
