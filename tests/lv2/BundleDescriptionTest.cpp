// What a host reads from the bundle before it loads a module: every port where the code expects
// it, the control inputs as a user reads them (defaults, ranges, enumerations, toggles), the
// label as a writable string property, the state interface, and an X11 editor driven by idle
// calls that takes the host's scale.
#include "LilvFixture.h"

#include "plugin/lv2/Uris.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/port-props/port-props.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

using lv2test::Bundle;
using lv2test::uriNode;

namespace {

// The predicate used to check the type of the label's values.
constexpr const char* kRdfsRange = "http://www.w3.org/2000/01/rdf-schema#range";

// One row per port. Each port is looked up by symbol and compared with the index constant the code
// uses, so the bundle and the code must agree.
struct PortCase {
    uint32_t index;
    const char* symbol;
    const char* kind; // the port's class besides input/output
    bool output;
};

const PortCase kPorts[] = {
    {lv2plugin::kInLeft, "in_left", LV2_CORE__AudioPort, false},
    {lv2plugin::kInRight, "in_right", LV2_CORE__AudioPort, false},
    {lv2plugin::kOutLeft, "out_left", LV2_CORE__AudioPort, true},
    {lv2plugin::kOutRight, "out_right", LV2_CORE__AudioPort, true},
    {lv2plugin::kReference, "reference", LV2_CORE__ControlPort, false},
    {lv2plugin::kMode, "mode", LV2_CORE__ControlPort, false},
    {lv2plugin::kHold, "hold", LV2_CORE__ControlPort, false},
    {lv2plugin::kLarge, "large", LV2_CORE__ControlPort, false},
    {lv2plugin::kLevelLeft, "level_left", LV2_CORE__ControlPort, true},
    {lv2plugin::kLevelRight, "level_right", LV2_CORE__ControlPort, true},
    {lv2plugin::kLevelLeftRest, "level_left_rest", LV2_CORE__ControlPort, true},
    {lv2plugin::kLevelRightRest, "level_right_rest", LV2_CORE__ControlPort, true},
    {lv2plugin::kPeakLeft, "peak_left", LV2_CORE__ControlPort, true},
    {lv2plugin::kPeakRight, "peak_right", LV2_CORE__ControlPort, true},
    {lv2plugin::kPeakLeftCount, "peak_left_count", LV2_CORE__ControlPort, true},
    {lv2plugin::kPeakRightCount, "peak_right_count", LV2_CORE__ControlPort, true},
    {lv2plugin::kControl, "control", LV2_ATOM__AtomPort, false},
    {lv2plugin::kNotify, "notify", LV2_ATOM__AtomPort, true},
};

// Asks lilv whether the port belongs to the class given by `uri`.
bool portIs(Bundle& bundle, const LilvPort* port, const char* uri) {
    return lilv_port_is_a(bundle.plugin(), port, uriNode(bundle.world(), uri).get());
}

// Collects a port's scale points as value-to-label pairs, so that they compare as a whole with the
// expected set whatever order lilv lists them in. If two points had the same value, only the last
// label would be kept.
std::map<float, std::string> scalePoints(Bundle& bundle, const LilvPort* port) {
    std::map<float, std::string> points;
    LilvScalePoints* list = lilv_port_get_scale_points(bundle.plugin(), port);
    LILV_FOREACH (scale_points, i, list) {
        const LilvScalePoint* point = lilv_scale_points_get(list, i);
        points[lilv_node_as_float(lilv_scale_point_get_value(point))] =
            lilv_node_as_string(lilv_scale_point_get_label(point));
    }
    lilv_scale_points_free(list);
    return points;
}

} // namespace

// The count is checked first, so an extra or missing port in the bundle fails before the
// per-symbol lookups.
TEST(BundleDescription, EveryPortHasTheIndexSymbolAndDirectionTheCodeUses) {
    Bundle bundle;
    ASSERT_EQ(lilv_plugin_get_num_ports(bundle.plugin()), lv2plugin::kPortCount);
    for (const PortCase& expected : kPorts) {
        SCOPED_TRACE(expected.symbol);
        lv2test::Node symbol(lilv_new_string(bundle.world(), expected.symbol), lilv_node_free);
        const LilvPort* port = lilv_plugin_get_port_by_symbol(bundle.plugin(), symbol.get());
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(lilv_port_get_index(bundle.plugin(), port), expected.index);
        EXPECT_TRUE(portIs(bundle, port, expected.kind));
        EXPECT_TRUE(portIs(bundle, port, expected.output ? LV2_CORE__OutputPort : LV2_CORE__InputPort));
    }
}

TEST(BundleDescription, ControlInputsShowWhatAUserReadsWithTheEffectsDefaults) {
    // One row per control input: its range, default, the property that makes it a list or a
    // switch, and the labels a host shows; toggles have no labels.
    struct ControlCase {
        uint32_t index;
        float minimum, maximum, defaultValue;
        const char* property; // enumeration or toggled
        std::map<float, std::string> points;
    };
    const ControlCase cases[] = {
        {lv2plugin::kReference, -20, -12, -18, LV2_CORE__enumeration,
         {{-20, "-20 dBFS"}, {-18, "-18 dBFS"}, {-14, "-14 dBFS"}, {-12, "-12 dBFS"}}},
        {lv2plugin::kMode, 0, 2, 1, LV2_CORE__enumeration,
         {{0, "Mean"}, {1, "Left/Right"}, {2, "Mean/Difference"}}},
        {lv2plugin::kHold, 0, 1, 0, LV2_CORE__toggled, {}},
        {lv2plugin::kLarge, 0, 1, 0, LV2_CORE__toggled, {}},
    };
    Bundle bundle;
    // A single lilv call fills the range and default arrays for every port, indexed by port index.
    std::vector<float> minimum(lv2plugin::kPortCount), maximum(lv2plugin::kPortCount),
        defaults(lv2plugin::kPortCount);
    lilv_plugin_get_port_ranges_float(bundle.plugin(), minimum.data(), maximum.data(),
                                      defaults.data());
    for (const ControlCase& expected : cases) {
        SCOPED_TRACE(expected.index);
        const LilvPort* port = lilv_plugin_get_port_by_index(bundle.plugin(), expected.index);
        EXPECT_EQ(minimum[expected.index], expected.minimum);
        EXPECT_EQ(maximum[expected.index], expected.maximum);
        EXPECT_EQ(defaults[expected.index], expected.defaultValue);
        EXPECT_TRUE(lilv_port_has_property(bundle.plugin(), port,
                                           uriNode(bundle.world(), expected.property).get()));
        EXPECT_EQ(scalePoints(bundle, port), expected.points);
        // The default, read back through the effect's own rule, is the effect's default.
        const uint32_t parameter = expected.index - lv2plugin::kFirstParameterPort;
        EXPECT_EQ(lv2plugin::portFromParameter(
                      parameter, lv2plugin::parameterFromPort(parameter, expected.defaultValue)),
                  expected.defaultValue);
    }
}

TEST(BundleDescription, TheLabelIsAWritableStringSavedThroughTheStateInterface) {
    Bundle bundle;
    LilvWorld* world = bundle.world();
    // The label must be listed under patch:writable and have atom:String as its range. The module
    // must offer the state interface and require the URID map.
    const auto label = uriNode(world, lv2plugin::kLabelUri);
    LilvNodes* writable = lilv_plugin_get_value(bundle.plugin(), uriNode(world, LV2_PATCH__writable).get());
    EXPECT_TRUE(lilv_nodes_contains(writable, label.get()));
    lilv_nodes_free(writable);
    EXPECT_TRUE(lilv_world_ask(world, label.get(), uriNode(world, kRdfsRange).get(),
                               uriNode(world, LV2_ATOM__String).get()));
    EXPECT_TRUE(lilv_plugin_has_extension_data(bundle.plugin(),
                                               uriNode(world, LV2_STATE__interface).get()));
    EXPECT_TRUE(lilv_plugin_has_feature(bundle.plugin(), uriNode(world, LV2_URID__map).get()));
    // The messages travel on the control ports designated for them.
    const LilvPort* control = lilv_plugin_get_port_by_index(bundle.plugin(), lv2plugin::kControl);
    const LilvPort* notify = lilv_plugin_get_port_by_index(bundle.plugin(), lv2plugin::kNotify);
    // Both atom ports must accept patch messages, one for messages in and one for messages out.
    for (const LilvPort* port : {control, notify}) {
        EXPECT_TRUE(lilv_port_supports_event(bundle.plugin(), port,
                                             uriNode(world, LV2_PATCH__Message).get()));
    }
}

TEST(BundleDescription, TheEditorIsAnX11UiDrivenByIdleCallsThatTakesTheHostsScale) {
    Bundle bundle;
    LilvWorld* world = bundle.world();
    LilvUIs* uis = lilv_plugin_get_uis(bundle.plugin());
    // Exactly one UI must be described, and it must be an X11 UI at the URI the code uses.
    ASSERT_EQ(lilv_uis_size(uis), 1u);
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    const LilvNode* uiUri = lilv_ui_get_uri(ui);
    EXPECT_STREQ(lilv_node_as_uri(uiUri), lv2plugin::kUiUri);
    EXPECT_TRUE(lilv_ui_is_a(ui, uriNode(world, LV2_UI__X11UI).get()));
    // The UI's own resource is loaded so that the world holds its statements before they are
    // queried.
    lilv_world_load_resource(world, uiUri);
    // Checks one statement whose subject is the UI.
    const auto ask = [&](const char* predicate, const char* object) {
        return lilv_world_ask(world, uiUri, uriNode(world, predicate).get(),
                              uriNode(world, object).get());
    };
    // The idle interface must be both a required feature and extension data. A parent window is
    // required, resizing is optional, and the host's scale factor is a supported option.
    EXPECT_TRUE(ask(LV2_CORE__requiredFeature, LV2_UI__idleInterface));
    EXPECT_TRUE(ask(LV2_CORE__extensionData, LV2_UI__idleInterface));
    EXPECT_TRUE(ask(LV2_CORE__requiredFeature, LV2_UI__parent));
    EXPECT_TRUE(ask(LV2_CORE__optionalFeature, LV2_UI__resize));
    EXPECT_TRUE(ask(LV2_OPTIONS__supportedOption, LV2_UI__scaleFactor));
    lilv_uis_free(uis);
}
