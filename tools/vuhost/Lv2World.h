// An LV2 bundle as vuhost reads it with lilv: a world holding only that bundle (and what it
// refers to), its first plug-in, the plug-in's ports, and the URID map every instance and editor
// of it shares.
#pragma once

#include "Lv2UridMap.h"

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vuhost {

struct Lv2Port {
    enum class Kind { Audio, Control, Atom, Other };
    uint32_t index = 0;
    std::string symbol, name, unit;
    Kind kind = Kind::Other;
    bool input = false;
    bool toggled = false, integer = false, enumeration = false;
    float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
    std::vector<std::pair<float, std::string>> points; // scale points, by value

    std::string kindName() const;
    // The port's value as 0 to 1 of its range, and back (snapped to the enumeration's points, to
    // integers for integer and toggled ports).
    double normalise(float value) const;
    float fromNormalised(double value) const;
    // What a user reads: a scale point's label, on/off, or the number with its unit.
    std::string display(float value) const;
};

class Lv2World {
public:
    // Throws Error when the folder holds no plug-in lilv can read.
    explicit Lv2World(const std::string& bundle);
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    LilvWorld* world() const { return lilvWorld; }
    const LilvPlugin* plugin() const { return lilvPlugin; }
    LV2_URID_Map* map() { return urids.mapFeature(); }
    LV2_URID_Unmap* unmap() { return urids.unmapFeature(); }
    LV2_URID urid(const char* uri) { return urids.map(uri); }
    const LV2_Feature* const* features() const { return urids.features(); }

    std::string uri() const;
    std::string name() const;
    std::string author() const;
    std::string version() const; // minor.micro
    std::string bundlePath() const { return bundleFolder; }
    std::string binaryPath() const;
    // The editor: its binary and class ("X11UI"), empty without one vuhost can show.
    std::string uiBinaryPath() const { return uiBinary; }
    std::string uiClass() const { return "X11UI"; }
    std::string uiUri() const { return uiUriText; }

    // The plug-in's one writable property whose values are strings (patch:writable with
    // rdfs:range atom:String): a label; empty when it has none or several.
    std::string labelProperty() const;

    const std::vector<Lv2Port>& ports() const { return portList; }
    // The control inputs, in port order: vuhost's parameters.
    const std::vector<Lv2Port>& parameters() const { return parameterList; }
    const Lv2Port& parameter(int index) const { return parameterList.at(std::size_t(index)); }
    int audioPorts(bool input) const;

private:
    void readPorts();
    void findEditor();
    std::string nodeText(const LilvNode* node) const;

    LilvWorld* lilvWorld;
    const LilvPlugin* lilvPlugin = nullptr;
    std::string bundleFolder;
    std::string uiBinary;
    std::string uiUriText;
    std::vector<Lv2Port> portList;
    std::vector<Lv2Port> parameterList;
    Lv2UridMap urids;
};

} // namespace vuhost
