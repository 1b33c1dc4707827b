// The label saved and restored the way hosts do it with lilv: a state taken from the instance,
// written out as Turtle and read back into a new instance. A state whose label is missing or is
// not a string gives the empty label, whatever the instance held before.
#include "LilvFixture.h"

#include "plugin/lv2/Uris.h"

#include <gtest/gtest.h>

#include <lv2/atom/util.h>
#include <lv2/state/state.h>

#include <cstdlib>
#include <optional>
#include <string>

using lv2test::Bundle;
using lv2test::Instance;

namespace {

struct StateDeleter {
    void operator()(LilvState* state) const { lilv_state_free(state); }
};
using State = std::unique_ptr<LilvState, StateDeleter>;

const void* portValue(const char*, void* user, uint32_t* size, uint32_t* type) {
    // Port values are the host's business; the state test saves none of interest.
    static const float zero = 0.0f;
    auto* bundle = static_cast<Bundle*>(user);
    *size = sizeof zero;
    *type = bundle->urids().map(LV2_ATOM__Float);
    return &zero;
}

std::string saveAsTurtle(Bundle& bundle, Instance& plugin) {
    State state(lilv_state_new_from_instance(bundle.plugin(), plugin.get(),
                                             bundle.urids().mapFeature(), nullptr, nullptr,
                                             nullptr, nullptr, portValue, &bundle,
                                             LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr));
    char* text = lilv_state_to_string(bundle.world(), bundle.urids().mapFeature(),
                                      bundle.urids().unmapFeature(), state.get(),
                                      "urn:test:state", nullptr);
    std::string turtle = text != nullptr ? text : "";
    lilv_free(text);
    return turtle;
}

void restoreFromTurtle(Bundle& bundle, Instance& plugin, const std::string& turtle) {
    State state(lilv_state_new_from_string(bundle.world(), bundle.urids().mapFeature(),
                                           turtle.c_str()));
    ASSERT_NE(state, nullptr) << turtle;
    lilv_state_restore(state.get(), plugin.get(), nullptr, nullptr, 0, nullptr);
}

// A saved state with the label's line replaced by `line` (empty: left out).
std::string withLabelLine(const std::string& turtle, const std::string& line) {
    const std::string key = std::string("<") + lv2plugin::kLabelUri + ">";
    const std::size_t at = turtle.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no label in the saved state:\n" << turtle;
        return turtle;
    }
    const std::size_t end = turtle.find_first_of(";.]", turtle.find('"', turtle.find('"', at + key.size()) + 1) + 1);
    return turtle.substr(0, at) + line + turtle.substr(end);
}

} // namespace

TEST(State, ALabelRoundTripsThroughASavedStateIntoANewInstance) {
    Bundle bundle;
    for (const std::string& text : {std::string("Mix bus"), std::string(255, 'q'),
                                   std::string("tab\tquote\" & < >"), std::string()}) {
        SCOPED_TRACE(text);
        Instance saved(bundle, 48000.0);
        saved.sendLabel(text);
        saved.runSilence(4);
        const std::string turtle = saveAsTurtle(bundle, saved);
        Instance restored(bundle, 44100.0);
        restored.sendLabel("something else");
        restored.runSilence(4);
        restoreFromTurtle(bundle, restored, turtle);
        restored.runSilence(4);
        EXPECT_EQ(restored.announcedLabel(), text);
        EXPECT_EQ(saveAsTurtle(bundle, restored), turtle);
    }
}

TEST(State, AMissingOrMalformedLabelRestoresTheEmptyLabel) {
    Bundle bundle;
    Instance source(bundle, 48000.0);
    source.sendLabel("to be replaced");
    source.runSilence(4);
    const std::string turtle = saveAsTurtle(bundle, source);
    const std::string key = std::string("<") + lv2plugin::kLabelUri + "> ";
    for (const std::string& line : {std::string(), key + "42", key + "\"1.5\"^^<http://www.w3.org/2001/XMLSchema#float>"}) {
        SCOPED_TRACE(line);
        Instance plugin(bundle, 48000.0);
        plugin.sendLabel("held before");
        plugin.runSilence(4);
        restoreFromTurtle(bundle, plugin, withLabelLine(turtle, line));
        plugin.runSilence(4);
        EXPECT_EQ(plugin.announcedLabel(), "");
    }
}
