/*
 * Reads one LV2 bundle with lilv. It loads the bundle into a fresh lilv world, takes the first
 * plug-in whose bundle URI is this folder, reads every port into an Lv2Port record, and finds the
 * first X11 editor. Lv2Port converts between a port's values and the 0..1 scale, and formats
 * values with scale-point labels, on/off or units. The metadata accessors query lilv on each call.
 * Node wraps a lilv node so a query frees it on every return path.
 */
#include "Lv2World.h"

#include "Error.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/ui/ui.h>
#include <lv2/units/units.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace vuhost {

namespace {

// Owns a LilvNode for one scope; the conversion lets it be passed wherever lilv takes a const
// node.
struct Node {
    LilvNode* node;
    explicit Node(LilvNode* n) : node(n) {}
    ~Node() { lilv_node_free(node); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    operator const LilvNode*() const { return node; }
};

std::string number(float value) {
    char text[32];
    // %g gives the short form: 0.5 gives "0.5", 1000000 gives "1e+06".
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

} // namespace

std::string Lv2Port::kindName() const {
    const char* direction = input ? "input" : "output";
    switch (kind) {
    case Kind::Audio: return std::string("audio ") + direction;
    case Kind::Control: return std::string("control ") + direction;
    case Kind::Atom: return std::string("atom ") + direction;
    case Kind::Other: break;
    }
    return std::string("other ") + direction;
}

double Lv2Port::normalise(float value) const {
    // A range that is empty, inverted or NaN gives 0 rather than dividing by zero or less.
    if (!(maximum > minimum)) return 0.0;
    // For example, with a minimum of −12 and a maximum of 12, a value of 0 gives 0.5.
    return std::clamp((double(value) - minimum) / (double(maximum) - minimum), 0.0, 1.0);
}

float Lv2Port::fromNormalised(double value) const {
    // NaN falls back to the port's default.
    if (std::isnan(value)) return defaultValue;
    const double v = minimum + std::clamp(value, 0.0, 1.0) * (double(maximum) - minimum);
    if (enumeration && !points.empty()) {
        // The value snaps to the nearest scale point; a tie keeps the lower point, since points
        // are sorted and the test is strict. Points 0, 1, 2 on 0..2 with 0.3 give v = 0.6, so 1.
        auto nearest = points.front().first;
        for (const auto& point : points)
            if (std::fabs(point.first - v) < std::fabs(nearest - v)) nearest = point.first;
        return nearest;
    }
    // Toggled and integer ports round, so 0.6 becomes 1.
    return float(toggled || integer ? std::round(v) : v);
}

std::string Lv2Port::display(float value) const {
    // An exact scale-point label wins, then on/off for toggles, then the number with any unit.
    for (const auto& point : points)
        if (point.first == value) return point.second;
    if (toggled) return value > 0.0f ? "on" : "off";
    return number(value) + (unit.empty() ? "" : " " + unit);
}

Lv2World::Lv2World(const std::string& bundle) : lilvWorld(lilv_world_new()) {
    std::error_code ec;
    bundleFolder = std::filesystem::absolute(bundle, ec).lexically_normal().string();
    // The slash is added so the file URI built next matches the bundle URI lilv records for the
    // plug-in, which ends with a slash.
    if (bundleFolder.empty() || bundleFolder.back() != '/') bundleFolder += '/';
    Node bundleUri(lilv_new_file_uri(lilvWorld, nullptr, bundleFolder.c_str()));
    // The LV2 specifications are loaded so port classes and unit data resolve.
    lilv_world_load_specifications(lilvWorld);
    lilv_world_load_bundle(lilvWorld, bundleUri);
    const LilvPlugins* plugins = lilv_world_get_all_plugins(lilvWorld);
    LILV_FOREACH (plugins, i, plugins) {
        const LilvPlugin* candidate = lilv_plugins_get(plugins, i);
        if (lilv_node_equals(lilv_plugin_get_bundle_uri(candidate), bundleUri)) {
            lilvPlugin = candidate;
            break;
        }
    }
    // The world is freed here because a throwing constructor skips the destructor.
    if (!lilvPlugin || lilv_plugin_get_num_ports(lilvPlugin) == 0) {
        lilv_world_free(lilvWorld);
        throw Error(bundle + ": an LV2 bundle without a plug-in lilv can read");
    }
    readPorts();
    findEditor();
}

Lv2World::~Lv2World() { lilv_world_free(lilvWorld); }

std::string Lv2World::nodeText(const LilvNode* node) const {
    return node ? lilv_node_as_string(node) : "";
}

std::string Lv2World::uri() const { return nodeText(lilv_plugin_get_uri(lilvPlugin)); }

std::string Lv2World::name() const {
    LilvNode* n = lilv_plugin_get_name(lilvPlugin);
    std::string text = nodeText(n);
    lilv_node_free(n);
    return text;
}

std::string Lv2World::author() const {
    LilvNode* n = lilv_plugin_get_author_name(lilvPlugin);
    std::string text = nodeText(n);
    lilv_node_free(n);
    return text;
}

std::string Lv2World::version() const {
    const auto get = [this](const char* predicate) {
        Node p(lilv_new_uri(lilvWorld, predicate));
        LilvNodes* values = lilv_plugin_get_value(lilvPlugin, p);
        const int v = values ? lilv_node_as_int(lilv_nodes_get_first(values)) : 0;
        lilv_nodes_free(values);
        return v;
    };
    // Gives minor.micro; a missing property counts as 0, so such a plug-in reads "0.0".
    return std::to_string(get(LV2_CORE__minorVersion)) + "." + std::to_string(get(LV2_CORE__microVersion));
}

std::string Lv2World::binaryPath() const {
    char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_plugin_get_library_uri(lilvPlugin)), nullptr);
    std::string text = path ? path : "";
    lilv_free(path);
    return text;
}

std::string Lv2World::labelProperty() const {
    Node writable(lilv_new_uri(lilvWorld, LV2_PATCH__writable));
    Node range(lilv_new_uri(lilvWorld, "http://www.w3.org/2000/01/rdf-schema#range"));
    Node string(lilv_new_uri(lilvWorld, LV2_ATOM__String));
    LilvNodes* properties = lilv_plugin_get_value(lilvPlugin, writable);
    std::vector<std::string> strings;
    LILV_FOREACH (nodes, i, properties) {
        const LilvNode* property = lilv_nodes_get(properties, i);
        // A writable property counts only if it is declared with a range of atom:String.
        if (lilv_world_ask(lilvWorld, property, range, string)) strings.push_back(nodeText(property));
    }
    lilv_nodes_free(properties);
    return strings.size() == 1 ? strings.front() : std::string();
}

int Lv2World::audioPorts(bool input) const {
    return int(std::count_if(portList.begin(), portList.end(), [input](const Lv2Port& p) {
        return p.kind == Lv2Port::Kind::Audio && p.input == input;
    }));
}

void Lv2World::readPorts() {
    Node audio(lilv_new_uri(lilvWorld, LV2_CORE__AudioPort));
    Node control(lilv_new_uri(lilvWorld, LV2_CORE__ControlPort));
    Node atom(lilv_new_uri(lilvWorld, LV2_ATOM__AtomPort));
    Node input(lilv_new_uri(lilvWorld, LV2_CORE__InputPort));
    Node toggled(lilv_new_uri(lilvWorld, LV2_CORE__toggled));
    Node integer(lilv_new_uri(lilvWorld, LV2_CORE__integer));
    Node enumeration(lilv_new_uri(lilvWorld, LV2_CORE__enumeration));
    Node unit(lilv_new_uri(lilvWorld, LV2_UNITS__unit));
    Node symbol(lilv_new_uri(lilvWorld, LV2_UNITS__symbol));
    const uint32_t count = lilv_plugin_get_num_ports(lilvPlugin);
    std::vector<float> minimum(count), maximum(count), defaults(count);
    // lilv fills in the ranges of every port in one call, with NaN where a port declares none.
    lilv_plugin_get_port_ranges_float(lilvPlugin, minimum.data(), maximum.data(), defaults.data());
    for (uint32_t i = 0; i < count; ++i) {
        const LilvPort* p = lilv_plugin_get_port_by_index(lilvPlugin, i);
        Lv2Port port;
        port.index = i;
        port.symbol = nodeText(lilv_port_get_symbol(lilvPlugin, p));
        LilvNode* name = lilv_port_get_name(lilvPlugin, p);
        // A port without a name takes its symbol.
        port.name = name ? nodeText(name) : port.symbol;
        lilv_node_free(name);
        port.input = lilv_port_is_a(lilvPlugin, p, input);
        // The tests run in order, so a port that is several classes takes the first that matches.
        port.kind = lilv_port_is_a(lilvPlugin, p, audio)     ? Lv2Port::Kind::Audio
                    : lilv_port_is_a(lilvPlugin, p, control) ? Lv2Port::Kind::Control
                    : lilv_port_is_a(lilvPlugin, p, atom)    ? Lv2Port::Kind::Atom
                                                             : Lv2Port::Kind::Other;
        port.toggled = lilv_port_has_property(lilvPlugin, p, toggled);
        port.integer = lilv_port_has_property(lilvPlugin, p, integer);
        port.enumeration = lilv_port_has_property(lilvPlugin, p, enumeration);
        // Missing ranges become 0 to 1, and a missing default becomes the minimum.
        port.minimum = std::isnan(minimum[i]) ? 0.0f : minimum[i];
        port.maximum = std::isnan(maximum[i]) ? 1.0f : maximum[i];
        port.defaultValue = std::isnan(defaults[i]) ? port.minimum : defaults[i];
        if (LilvNodes* units = lilv_port_get_value(lilvPlugin, p, unit)) {
            // A unit's text is the units:symbol declared on the unit node.
            LilvNodes* symbols = lilv_world_find_nodes(lilvWorld, lilv_nodes_get_first(units), symbol, nullptr);
            if (symbols) port.unit = nodeText(lilv_nodes_get_first(symbols));
            lilv_nodes_free(symbols);
            lilv_nodes_free(units);
        }
        if (LilvScalePoints* points = lilv_port_get_scale_points(lilvPlugin, p)) {
            LILV_FOREACH (scale_points, j, points) {
                const LilvScalePoint* point = lilv_scale_points_get(points, j);
                port.points.emplace_back(lilv_node_as_float(lilv_scale_point_get_value(point)),
                                         nodeText(lilv_scale_point_get_label(point)));
            }
            lilv_scale_points_free(points);
            // Sorting by value, then label, puts the points in ascending order for
            // fromNormalised's nearest-point search.
            std::sort(port.points.begin(), port.points.end());
        }
        // parameterList holds copies of the control inputs in port order. Parameter indices are
        // positions in this list, not port indices.
        if (port.kind == Lv2Port::Kind::Control && port.input) parameterList.push_back(port);
        portList.push_back(std::move(port));
    }
}

void Lv2World::findEditor() {
    Node x11(lilv_new_uri(lilvWorld, LV2_UI__X11UI));
    LilvUIs* uis = lilv_plugin_get_uis(lilvPlugin);
    LILV_FOREACH (uis, i, uis) {
        const LilvUI* ui = lilv_uis_get(uis, i);
        // Only X11 editors are taken, and only the first. Without one, uiBinary stays empty, which
        // callers read as no editor.
        if (!lilv_ui_is_a(ui, x11)) continue;
        char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
        uiBinary = path ? path : "";
        lilv_free(path);
        uiUriText = nodeText(lilv_ui_get_uri(ui));
        break;
    }
    lilv_uis_free(uis);
}

} // namespace vuhost
