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

// The label the plug-in announces after a restore.
std::optional<std::string> announcedLabel(Bundle& bundle, Instance& plugin) {
    plugin.runSilence(4);
    lv2plugin::Uris uris(*bundle.urids().mapFeature());
    for (const std::vector<uint8_t>& atom : plugin.notifications()) {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom.data());
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get(object, uris.patchValue, &value, 0);
        if (object->body.otype == uris.patchSet && value != nullptr && value->type == uris.atomString) {
            return std::string(static_cast<const char*>(LV2_ATOM_BODY_CONST(value)));
        }
    }
    return std::nullopt;
}

void setLabel(Bundle& bundle, Instance& plugin, const std::string& text) {
    lv2plugin::Uris uris(*bundle.urids().mapFeature());
    LV2_Atom_Forge& forge = plugin.forgeMessage();
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, uris.patchSet);
    lv2_atom_forge_key(&forge, uris.patchProperty);
    lv2_atom_forge_urid(&forge, uris.label);
    lv2_atom_forge_key(&forge, uris.patchValue);
    lv2_atom_forge_string(&forge, text.data(), static_cast<uint32_t>(text.size()));
    lv2_atom_forge_pop(&forge, &frame);
    plugin.sendForged();
    plugin.runSilence(4);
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
        setLabel(bundle, saved, text);
        const std::string turtle = saveAsTurtle(bundle, saved);
        Instance restored(bundle, 44100.0);
        setLabel(bundle, restored, "something else");
        restoreFromTurtle(bundle, restored, turtle);
        EXPECT_EQ(announcedLabel(bundle, restored), text);
        EXPECT_EQ(saveAsTurtle(bundle, restored), turtle);
    }
}

TEST(State, AMissingOrMalformedLabelRestoresTheEmptyLabel) {
    Bundle bundle;
    Instance source(bundle, 48000.0);
    setLabel(bundle, source, "to be replaced");
    const std::string turtle = saveAsTurtle(bundle, source);
    const std::string key = std::string("<") + lv2plugin::kLabelUri + "> ";
    for (const std::string& line : {std::string(), key + "42", key + "\"1.5\"^^<http://www.w3.org/2001/XMLSchema#float>"}) {
        SCOPED_TRACE(line);
        Instance plugin(bundle, 48000.0);
        setLabel(bundle, plugin, "held before");
        restoreFromTurtle(bundle, plugin, withLabelLine(turtle, line));
        EXPECT_EQ(announcedLabel(bundle, plugin), "");
    }
}
