// The four parameters as a CLAP host sees them: stepped, with the VST 2.4 parameters' meaning and
// defaults, value texts a user reads and their way back, values set by the host's events.
#include "ClapTestSupport.h"

#include "Plugin.h"
#include "VstHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace claptest;

namespace {

struct Expected {
    Param id;
    const char* name;
    double max;
    double defaultValue;
    std::vector<const char*> texts; // one per position
};

const std::vector<Expected> kExpected = {
    {kHeadroom, "Headroom", 3, 2, {"-12 dBFS", "-14 dBFS", "-18 dBFS", "-20 dBFS"}},
    {kMode, "Mode", 2, 1, {"Mono", "Left/Right", "Mid/Side"}},
    {kHold, "Hold", 1, 0, {"Off", "On"}},
    {kXtnd, "Xtnd", 1, 0, {"Small", "Large"}},
};

// The stored (normalised) value of every parameter, as the state shows it.
std::vector<float> storedValues(vuhost::ClapInstance& instance) {
    const auto state = instance.saveState();
    EXPECT_TRUE(state);
    std::vector<float> values(4);
    const std::size_t offset = state->size() == 16 ? 0 : 4;
    for (int i = 0; i < 4; ++i)
        std::memcpy(&values[i], state->data() + offset + 4 * i, 4);
    return values;
}

} // namespace

TEST(ClapParams, InfoGivesNamesStepsRangesAndTheVstDefaults) {
    auto instance = newInstance();
    ASSERT_EQ(instance->paramCount(), 4u);
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        const auto info = instance->paramInfo(e.id);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->id, e.id); // the VST 2.4 index: ids never change
        EXPECT_STREQ(info->name, e.name);
        EXPECT_STREQ(info->module, "");
        EXPECT_EQ(info->flags & (kClapParamIsStepped | kClapParamIsAutomatable | kClapParamIsEnum),
                  kClapParamIsStepped | kClapParamIsAutomatable | kClapParamIsEnum);
        EXPECT_EQ(info->flags &
                      (kClapParamIsReadonly | kClapParamIsHidden | kClapParamIsModulatable),
                  0u);
        EXPECT_EQ(info->min_value, 0.0);
        EXPECT_EQ(info->max_value, e.max);
        EXPECT_EQ(info->default_value, e.defaultValue);
        EXPECT_EQ(instance->paramValue(e.id), e.defaultValue);
    }
    EXPECT_FALSE(instance->paramInfo(4));
    EXPECT_FALSE(instance->paramValue(4));
    EXPECT_FALSE(instance->paramValue(kClapInvalidId));
    // The defaults are the VST 2.4 defaults, stored as they are (0.625, not the switch's 2/3).
    EXPECT_EQ(storedValues(*instance), (std::vector<float>{0.625f, 0.5f, 0.0f, 0.0f}));
}

TEST(ClapParams, EveryPositionHasATextThatReadsBackToIt) {
    auto instance = newInstance();
    for (const Expected& e : kExpected) {
        for (std::size_t position = 0; position < e.texts.size(); ++position) {
            SCOPED_TRACE(std::string(e.name) + " " + std::to_string(position));
            EXPECT_EQ(instance->valueText(e.id, static_cast<double>(position)), e.texts[position]);
            EXPECT_EQ(instance->textValue(e.id, e.texts[position]), static_cast<double>(position));
            // What a host shows for the value it reads back is the same text again.
            instance->setParam(e.id, static_cast<double>(position));
            const auto value = instance->paramValue(e.id);
            ASSERT_TRUE(value);
            EXPECT_EQ(instance->valueText(e.id, *value), e.texts[position]);
        }
    }
}

TEST(ClapParams, TextsInOtherShapesAreUnderstoodAndNonsenseIsNot) {
    auto instance = newInstance();
    const struct {
        Param id;
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {kHeadroom, "-18", 2},
        {kHeadroom, "18 dB", 2},
        {kHeadroom, " -20 DBFS ", 3},
        {kHeadroom, "12", 0},
        {kHeadroom, "-14dB", 1},
        {kHeadroom, "3", 3},
        {kHeadroom, "-19 dBFS", {}},
        {kHeadroom, "0", 0},
        {kHeadroom, "4", {}},
        {kMode, "mid/side", 2},
        {kMode, "LEFT/RIGHT", 1},
        {kMode, "0", 0},
        {kMode, "stereo", {}},
        {kHold, " on", 1},
        {kHold, "OFF", 0},
        {kHold, "1", 1},
        {kHold, "1.5", {}},
        {kHold, "yes please", {}},
        {kXtnd, "large", 1},
        {kXtnd, "", {}},
        {kXtnd, "-1", {}},
        {kXtnd, "99999999999", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("param ") + std::to_string(c.id) + " \"" + c.text + "\"");
        EXPECT_EQ(instance->textValue(c.id, c.text), c.value);
    }
    EXPECT_FALSE(instance->textValue(4, "On"));
    const clap_plugin& p = instance->plugin();
    double value = 0;
    EXPECT_FALSE(instance->params()->text_to_value(&p, kHold, nullptr, &value));
    EXPECT_FALSE(instance->params()->text_to_value(&p, kHold, "On", nullptr));
}

TEST(ClapParams, ValueTextsAreCutToWholePositionsAndRefuseWhatTheyCannotShow) {
    auto instance = newInstance();
    const clap_plugin& p = instance->plugin();
    // Stepped values are cut to a whole position and held to the range.
    EXPECT_EQ(instance->valueText(kHeadroom, 2.9), "-18 dBFS");
    EXPECT_EQ(instance->valueText(kHeadroom, 7.0), "-20 dBFS");
    EXPECT_EQ(instance->valueText(kHeadroom, -3.0), "-12 dBFS");
    EXPECT_EQ(instance->valueText(kHold, INFINITY), "On");
    EXPECT_FALSE(instance->valueText(kHold, std::nan("")));
    EXPECT_FALSE(instance->valueText(9, 0.0));
    char small[8];
    std::memset(small, 'x', sizeof small);
    EXPECT_FALSE(instance->params()->value_to_text(&p, kHeadroom, 0.0, small, 8)); // 9 bytes needed
    EXPECT_FALSE(instance->params()->value_to_text(&p, kHeadroom, 0.0, small, 0));
    char exact[9];
    EXPECT_TRUE(instance->params()->value_to_text(&p, kHeadroom, 0.0, exact, 9));
    EXPECT_STREQ(exact, "-12 dBFS");
    EXPECT_FALSE(instance->params()->value_to_text(&p, kHeadroom, 0.0, nullptr, 9));
}

// A position set through CLAP stores what the editor's switch stores for it, so the state is the
// VST 2.4 module's state for the same settings, byte for byte.
TEST(ClapParams, SettingsGiveTheStateTheVstModuleGivesForThem) {
    vuhost::VstHost vstHost;
    auto vst = vuhost::Plugin::load(kVstModule);
    auto instance = newInstance();
    for (const Expected& e : kExpected) {
        for (std::size_t position = 0; position < e.texts.size(); ++position) {
            SCOPED_TRACE(std::string(e.name) + " " + std::to_string(position));
            instance->setParam(e.id, static_cast<double>(position));
            vst->setParameter(e.id, static_cast<float>(position) / static_cast<float>(e.max));
            EXPECT_EQ(instance->saveState(), vst->getChunk());
            EXPECT_EQ(instance->valueText(e.id, *instance->paramValue(e.id)), e.texts[position]);
        }
    }
}

// Hosts send every value again after restoring a project: a switch set to the position it is in
// keeps the value the state gave it, so the state stays the bytes it was.
TEST(ClapParams, ASwitchSetToItsOwnPositionKeepsItsStoredValue) {
    auto instance = newInstance();
    const auto state = floatBytes({8.0f, 0.6f, 0.4f, 0.9f, 0.7f}, "Mix bus");
    ASSERT_TRUE(instance->loadState(state));
    for (const Expected& e : kExpected)
        instance->setParam(e.id, *instance->paramValue(e.id));
    EXPECT_EQ(instance->saveState(), state);
    instance->setParam(kHeadroom, 3);
    EXPECT_EQ(storedValues(*instance)[0], 1.0f);
}

// The host's events hold the effect's rules: out-of-range values are held to the range, stepped
// values cut, and events that are not values of our parameters change nothing.
TEST(ClapParams, HostEventsAreCutHeldOrIgnored) {
    auto instance = newInstance();
    vuhost::InputEvents in;
    vuhost::OutputEvents out;
    in.addValue(kHeadroom, 0, 1.99); // position 1
    in.addValue(kMode, 0, -5.0);     // position 0
    in.addValue(kHold, 0, 1e300);    // position 1
    in.addValue(kXtnd, 0, std::nan(""));
    in.addValue(77, 0, 1.0);
    in.addGesture(kXtnd, 0, true);
    clap_event_param_value shortEvent{};
    shortEvent.header = {sizeof(clap_event_header), 0, kClapCoreEventSpace, kClapEventParamValue,
                         0};
    shortEvent.param_id = kXtnd;
    shortEvent.value = 1.0;
    in.addBytes(&shortEvent, sizeof(clap_event_header)); // claims to be a value, too short for one
    clap_event_param_value otherSpace = shortEvent;
    otherSpace.header.size = sizeof otherSpace;
    otherSpace.header.space_id = 7;
    in.add(otherSpace);
    clap_event_param_value modulation = otherSpace;
    modulation.header.space_id = kClapCoreEventSpace;
    modulation.header.type = kClapEventParamMod;
    in.add(modulation);
    instance->flush(in, out);
    EXPECT_EQ(instance->paramValue(kHeadroom), 1.0);
    EXPECT_EQ(instance->paramValue(kMode), 0.0);
    EXPECT_EQ(instance->paramValue(kHold), 1.0);
    EXPECT_EQ(instance->paramValue(kXtnd), 0.0);
    EXPECT_EQ(storedValues(*instance), (std::vector<float>{1.0f / 3.0f, 0.0f, 1.0f, 0.0f}));
    // The host's own changes are not sent back to it.
    EXPECT_TRUE(out.events().empty());
}
