/*
 * Tests the four parameters through the host's get, set and display calls, and the sample rate
 * through the dispatcher. Stored values are clamped to 0..1, while NaN values and out-of-range
 * indices change nothing. The display shows six decimals, cut rather than rounded. Headroom picks
 * one of four meter reference levels, and Hold turns on only above 0.5. With the editor open a
 * change reaches the meters and controls at once; with it closed, the change applies at the next
 * opening, and the sample rate follows the same rule for the meters' filter coefficients.
 */
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using testhost::Instance;

namespace {

std::string display(Instance& plugin, VstInt32 index) {
    // The buffer starts zeroed, so the returned text is terminated even if nothing is written.
    char text[16] = {};
    plugin.dispatch(effGetParamDisplay, index, 0, text);
    return text;
}

float get(Instance& plugin, VstInt32 index) {
    return plugin.record->getParameter(plugin.record, index);
}

void set(Instance& plugin, VstInt32 index, float value) {
    plugin.record->setParameter(plugin.record, index, value);
}

// The open editor's meters show the reference level as the threshold of their 0 VU mark.
double meterReference(Instance& plugin) {
    // Worked example: with headroom 0.5 the 0 VU mark is at about −18.83 dB, and adding 5/6 gives
    // −18.0. The rounding absorbs floating error in the logarithm.
    const double zeroMark = plugin.gui().meterAt(0)->scale().threshold(7);
    return std::round(20.0 * std::log10(zeroMark) + 5.0 / 6.0);
}

} // namespace

TEST(Parameters, NewInstanceHoldsTheDefaults) {
    Instance plugin;
    const float expected[] = {0.625f, 0.5f, 0.0f, 0.0f};
    for (VstInt32 i = 0; i < 4; ++i) {
        EXPECT_EQ(get(plugin, i), expected[i]);
    }
    // Indices outside 0..3 read as 0.
    EXPECT_EQ(get(plugin, 4), 0.0f);
    EXPECT_EQ(get(plugin, -1), 0.0f);
    EXPECT_EQ(display(plugin, 0), "0.625000");
}

TEST(Parameters, StoredValuesAreClampedAndShownCut) {
    struct Case {
        float value;
        float stored;
        const char* text;
    };
    // The float nearest 0.7 lies just below it, so cutting at six decimals shows 0.699999.
    // Infinity clamps to 1 just as 2.0 does.
    const Case cases[] = {{2.0f, 1.0f, "1.000000"},  {-3.0f, 0.0f, "0.000000"},
                          {0.7f, 0.7f, "0.699999"},  {0.5f, 0.5f, "0.500000"},
                          {std::numeric_limits<float>::infinity(), 1.0f, "1.000000"}};
    Instance plugin;
    for (const Case& c : cases) {
        set(plugin, 0, c.value);
        EXPECT_EQ(get(plugin, 0), c.stored) << c.value;
        EXPECT_EQ(display(plugin, 0), c.text);
    }
}

TEST(Parameters, NotANumberChangesNothing) {
    Instance plugin;
    plugin.openEditor();
    set(plugin, 0, 0.1f);
    set(plugin, 0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(get(plugin, 0), 0.1f);
    // The meter still shows −12, the level for 0.1, so the NaN reached neither the stored value
    // nor the open meters.
    EXPECT_EQ(meterReference(plugin), -12.0);
    EXPECT_EQ(display(plugin, 0), "0.100000");
}

TEST(Parameters, OutOfRangeIndexIsIgnored) {
    Instance plugin;
    const auto before = plugin.chunk();
    for (VstInt32 index : {-1, 4, 1000, std::numeric_limits<VstInt32>::min()}) {
        set(plugin, index, 0.9f);
    }
    // Comparing whole chunks shows that no parameter or label changed for any of these indices,
    // including the most negative one.
    EXPECT_EQ(plugin.chunk(), before);
}

TEST(Parameters, HeadroomSelectsTheMetersReferenceLevel) {
    struct Case {
        float headroom;
        double reference;
    };
    // 0.25 gives −14, 0.5 gives −18 and 0.75 gives −20. Each nextafter case is one float below
    // such an edge and still gets the lower band's level.
    const Case cases[] = {{0.0f, -12},  {std::nextafter(0.25f, 0.0f), -12},
                          {0.25f, -14}, {0.5f, -18},
                          {std::nextafter(0.75f, 0.0f), -18}, {0.75f, -20},
                          {1.0f, -20},  {0.625f, -18}};
    Instance plugin;
    plugin.openEditor();
    for (const Case& c : cases) {
        set(plugin, 0, c.headroom);
        EXPECT_EQ(meterReference(plugin), c.reference) << c.headroom;
    }
    // A value set while the editor is closed takes effect at the next opening.
    plugin.closeEditor();
    set(plugin, 0, 0.3f);
    plugin.openEditor();
    EXPECT_EQ(meterReference(plugin), -14.0);
}

TEST(Parameters, HoldTurnsOnJustAboveOneHalf) {
    Instance plugin;
    plugin.openEditor();
    set(plugin, 2, 0.5f);
    EXPECT_FALSE(plugin.holdNeedleShown());
    set(plugin, 2, std::nextafter(0.5f, 1.0f));
    EXPECT_TRUE(plugin.holdNeedleShown());
    set(plugin, 2, 0.0f);
    EXPECT_FALSE(plugin.holdNeedleShown());
}

TEST(Parameters, OpenEditorControlsShowTheStoredValue) {
    Instance plugin;
    plugin.openEditor();
    set(plugin, 1, 7.0f);
    // 7.0 is stored as 1.0, and the control shows that clamped value, not the one that was set.
    EXPECT_EQ(plugin.controlValue(1), 1.0f);
    plugin.closeEditor();
    set(plugin, 1, 0.0f);
    EXPECT_EQ(plugin.gui().controlForTag(1), nullptr) << "closed: there are no controls";
    plugin.openEditor();
    EXPECT_EQ(plugin.controlValue(1), 0.0f);
}

TEST(Parameters, SampleRateIsStoredAndResetsTheOpenMeters) {
    Instance plugin;
    plugin.openEditor();
    float left[64], right[64];
    for (int i = 0; i < 64; ++i) {
        left[i] = right[i] = 0.9f;
    }
    float* io[2] = {left, right};
    // A 64-frame block at 0.9 lifts the meter off rest, so the reset caused by the rate change can
    // be observed.
    plugin.record->processReplacing(plugin.record, io, io, 64);
    ASSERT_GT(plugin.gui().meterAt(0)->level(), 0.0);
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(plugin.effect().getSampleRate(), 96000.0f);
    EXPECT_EQ(plugin.gui().meterAt(0)->level(), 0.0);
    EXPECT_EQ(plugin.gui().meterAt(1)->level(), 0.0);
    // The new coefficients are those of a meter built for 96 kHz.
    EXPECT_EQ(plugin.gui().meterFilters().coefficients().a1, meter::filterCoefficients(96000.0).a1);
}

TEST(Parameters, SampleRateThatIsNoRateIsIgnored) {
    Instance plugin;
    // A valid rate is set first, so each rejected value can be checked against a known 48 kHz.
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    for (float bad : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        plugin.dispatch(effSetSampleRate, 0, 0, nullptr, bad);
        EXPECT_EQ(plugin.effect().getSampleRate(), 48000.0f);
    }
}

TEST(Parameters, ClosedEditorGetsRateAtNextOpen) {
    Instance plugin;
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, 22050.0f);
    plugin.openEditor();
    EXPECT_EQ(plugin.gui().meterFilters().coefficients().b0, meter::filterCoefficients(22050.0).b0);
}
