// The DSP module loaded through lilv: audio passes bit for bit, the needle ports carry the VST 2.4
// effect's filter output for the same programme, the peak ports hold every level long enough
// for any editor to see it, and the label travels in patch messages and in the saved state.
#include "LilvFixture.h"
#include "TestHost.h"

#include "plugin/lv2/Uris.h"

#include <gtest/gtest.h>

#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

using lv2test::Bundle;
using lv2test::Instance;

namespace {

constexpr double kRate = 48000.0;
constexpr uint32_t kBlockSizes[] = {1, 37, 512, 4096};

// Noise with the values a host may pass: infinities, NaNs with payloads, subnormals, -0.
std::vector<float> awkwardSamples(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.5f, 1.5f);
    std::vector<float> samples(count);
    for (float& sample : samples) {
        sample = noise(random);
    }
    const float specials[] = {std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::bit_cast<float>(0x7fc01234u), std::bit_cast<float>(0xffa00001u),
                              std::numeric_limits<float>::denorm_min(), -0.0f, 1e-40f};
    for (std::size_t i = 0; i < std::size(specials) && i * 97 < count; ++i) {
        samples[i * 97] = specials[i];
    }
    return samples;
}

// A programme for the needles: a tone at the -18 dBFS reference on the left, a louder one
// against it on the right, one sample above full scale, then silence.
std::vector<float> programme(std::size_t count, bool left) {
    std::vector<float> samples(count);
    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / kRate;
        const double amplitude = left ? 0.125893 : (n < count / 2 ? 0.5 : 0.0);
        samples[n] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * (left ? 1000.0 : 440.0) * t));
    }
    samples[count / 3] = left ? 1.25f : -1.0f;
    return samples;
}

} // namespace

TEST(PluginInstance, AudioPassesBitForBitAtEveryBlockSizeSeparateAndInPlace) {
    Bundle bundle;
    const std::size_t total = 3 * 4096 + 11;
    const std::vector<float> left = awkwardSamples(total, 1), right = awkwardSamples(total, 2);
    for (bool inPlace : {false, true}) {
        for (uint32_t block : kBlockSizes) {
            SCOPED_TRACE(testing::Message() << "blocks of " << block << (inPlace ? ", in place" : ""));
            Instance plugin(bundle, kRate);
            for (float mode : {0.0f, 1.0f, 2.0f}) {
                plugin.control(lv2plugin::kMode) = mode;
                std::vector<float> outLeft(total), outRight(total);
                for (std::size_t start = 0; start < total; start += block) {
                    const auto count = static_cast<uint32_t>(std::min<std::size_t>(block, total - start));
                    plugin.run(&left[start], &right[start], &outLeft[start], &outRight[start], count,
                               inPlace);
                }
                EXPECT_EQ(std::memcmp(outLeft.data(), left.data(), total * sizeof(float)), 0);
                EXPECT_EQ(std::memcmp(outRight.data(), right.data(), total * sizeof(float)), 0);
            }
        }
    }
}

TEST(PluginInstance, NeedlePortsCarryTheVst2FilterOutputAfterEveryBlock) {
    Bundle bundle;
    const std::size_t total = static_cast<std::size_t>(kRate * 0.6);
    const std::vector<float> left = programme(total, true), right = programme(total, false);
    for (float mode : {0.0f, 1.0f, 2.0f}) {
        for (uint32_t block : kBlockSizes) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", blocks of " << block);
            Instance plugin(bundle, kRate);
            plugin.control(lv2plugin::kMode) = mode;
            testhost::Instance vst;
            vst.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
            vst.effect().setParameter(1, lv2plugin::parameterFromPort(1, mode));
            vst.openEditor();
            OrvaneVU* meters[2] = {vst.gui().meterAt(0), vst.gui().meterAt(1)};
            ASSERT_NE(meters[0], nullptr);
            ASSERT_NE(meters[1], nullptr);
            std::vector<float> inL(block), inR(block), outL(block), outR(block);
            long differing = 0;
            for (std::size_t start = 0; start < total; start += block) {
                const auto count = static_cast<uint32_t>(std::min<std::size_t>(block, total - start));
                plugin.run(&left[start], &right[start], outL.data(), outR.data(), count);
                std::copy_n(&left[start], count, inL.begin());
                std::copy_n(&right[start], count, inR.begin());
                float* in[2] = {inL.data(), inR.data()};
                float* out[2] = {outL.data(), outR.data()};
                vst.process(in, out, static_cast<VstInt32>(count));
                for (int side = 0; side < 2; ++side) {
                    const double expected = vst.gui().meterFilters().level(side);
                    const float level = plugin.control(lv2plugin::kLevelLeft + side);
                    const float rest = plugin.control(lv2plugin::kLevelLeftRest + side);
                    // The port is the filter output rounded to float, bit for bit; with the
                    // rest it gives the editor the double to 48 bits.
                    differing += std::bit_cast<uint32_t>(level) !=
                                 std::bit_cast<uint32_t>(static_cast<float>(expected));
                    differing += std::fabs(lv2plugin::levelFromPorts(level, rest) - expected) >
                                 std::ldexp(std::fabs(expected), -47);
                }
            }
            EXPECT_EQ(differing, 0);
            vst.closeEditor();
        }
    }
}

TEST(PluginInstance, APeakAboveFullScaleStaysOnItsPortLongEnoughForAnyEditorRate) {
    Bundle bundle;
    const uint32_t holdFrames = static_cast<uint32_t>(kRate * lv2plugin::kPeakHoldMs / 1000.0);
    for (float peak : {1.5f, std::nextafter(1.0f, 2.0f), 1.0f}) {
        for (uint32_t block : kBlockSizes) {
            SCOPED_TRACE(testing::Message() << "peak " << peak << ", blocks of " << block);
            Instance plugin(bundle, kRate);
            plugin.runSilence(block);
            std::vector<float> left(block, 0.0f), right(block, 0.0f), out(block);
            left[block / 2] = -peak; // rectified like the meters' levels
            const float countBefore = plugin.control(lv2plugin::kPeakLeftCount);
            plugin.run(left.data(), right.data(), out.data(), out.data(), block);
            // The editor feeds its LED a level once, when its count moves.
            EXPECT_EQ(plugin.control(lv2plugin::kPeakLeftCount), countBefore + 1.0f);
            // Frames from the sample to the end of the first run that no longer shows it: the
            // level is on the port, for the host to read, until that run.
            uint32_t shownFor = block - block / 2;
            const bool lit = plugin.control(lv2plugin::kPeakLeft) > 1.0f;
            bool dropped = !lit;
            while (!dropped && shownFor < 10 * holdFrames) {
                plugin.runSilence(block);
                shownFor += block;
                dropped = !(plugin.control(lv2plugin::kPeakLeft) > 1.0f);
            }
            EXPECT_EQ(plugin.control(lv2plugin::kPeakRight), 0.0f);
            if (peak > 1.0f) {
                EXPECT_TRUE(lit);
                EXPECT_GE(shownFor, holdFrames) << "the LED's level left the port too soon";
                EXPECT_TRUE(dropped) << "the level never left the port";
                EXPECT_LE(shownFor, holdFrames + 2 * block + 64);
            } else {
                EXPECT_TRUE(dropped) << "full scale itself must not light the LED";
            }
        }
    }
}

TEST(PluginInstance, TheLabelFromTheEditorIsCutAsTheVst2LabelAndAnnounced) {
    struct Case {
        std::string sent;
        std::string kept;
    };
    const std::string longText(300, 'x');
    const std::string withZero("ab\0cd", 5);
    const Case cases[] = {{"Mix bus", "Mix bus"},
                          {longText, longText.substr(0, 255)},
                          {withZero, "ab"},
                          {"", ""}};
    Bundle bundle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.size());
        Instance plugin(bundle, kRate);
        plugin.runSilence(16);
        plugin.sendLabel("earlier");
        plugin.runSilence(16);
        plugin.sendLabel(c.sent);
        plugin.runSilence(16);
        EXPECT_EQ(plugin.announcedLabel(), c.kept);
        plugin.runSilence(16);
        EXPECT_EQ(plugin.announcedLabel(), std::nullopt) << "announced once";
    }
}

TEST(PluginInstance, MessagesOfTheWrongShapeAreIgnored) {
    Bundle bundle;
    lv2plugin::Uris uris(*bundle.urids().mapFeature());
    Instance plugin(bundle, kRate);
    plugin.sendLabel("kept");
    plugin.runSilence(8);
    ASSERT_EQ(plugin.announcedLabel(), "kept");
    // A patch:Set of the label with an integer, of another property, and an object whose
    // property claims more bytes than the object has.
    const auto forgeSet = [&](LV2_URID property, bool integer) {
        LV2_Atom_Forge& forge = plugin.forgeMessage();
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_object(&forge, &frame, 0, uris.patchSet);
        lv2_atom_forge_key(&forge, uris.patchProperty);
        lv2_atom_forge_urid(&forge, property);
        lv2_atom_forge_key(&forge, uris.patchValue);
        if (integer) {
            lv2_atom_forge_int(&forge, 42);
        } else {
            lv2_atom_forge_string(&forge, "other", 5);
        }
        lv2_atom_forge_pop(&forge, &frame);
        return reinterpret_cast<LV2_Atom*>(forge.buf);
    };
    plugin.send(forgeSet(uris.label, true));
    plugin.send(forgeSet(uris.patchValue, false));
    LV2_Atom* lying = forgeSet(uris.label, false);
    // The value's size grows past the object's end.
    auto* bytes = reinterpret_cast<uint8_t*>(lying);
    const uint32_t valueSizeOffset = sizeof(LV2_Atom) + sizeof(LV2_Atom_Object_Body) + 16 + 8;
    uint32_t huge = 1u << 30;
    std::memcpy(bytes + valueSizeOffset + 8, &huge, sizeof huge);
    plugin.send(lying);
    plugin.runSilence(8);
    EXPECT_EQ(plugin.announcedLabel(), std::nullopt);
    // A patch:Get makes the plug-in tell its label again: still the old one.
    LV2_Atom_Forge& forge = plugin.forgeMessage();
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, uris.patchGet);
    lv2_atom_forge_pop(&forge, &frame);
    plugin.sendForged();
    plugin.runSilence(8);
    EXPECT_EQ(plugin.announcedLabel(), "kept");
}
