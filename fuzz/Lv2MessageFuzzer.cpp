// The LV2 plug-in's control port with any bytes as the events of its atom sequence, in a buffer of
// exactly that size, so that any read past it is seen by AddressSanitizer; then a short run of
// audio and a state save. Whatever came in, the label stays within 255 bytes without a zero in
// it, and the audio passes unchanged.
// URIs are mapped to 1, 2, 3, ... in the order the plug-in first asks for them (see Uris), so
// small numbers in the input name the atom and patch types.
#include "FuzzSupport.h"

#include "plugin/lv2/MeterPlugin.h"

#include <lv2/atom/atom.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct UridMap {
    std::vector<std::string> uris;
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID {
                         auto& self = *static_cast<UridMap*>(handle);
                         for (std::size_t i = 0; i < self.uris.size(); ++i) {
                             if (self.uris[i] == uri) return static_cast<LV2_URID>(i + 1);
                         }
                         self.uris.emplace_back(uri);
                         return static_cast<LV2_URID>(self.uris.size());
                     }};
    LV2_Feature feature{LV2_URID__map, &map};
};

UridMap& urids() {
    static UridMap shared;
    return shared;
}

LV2_State_Status keepSaved(LV2_State_Handle handle, uint32_t, const void* value, size_t size,
                           uint32_t, uint32_t) {
    static_cast<std::string*>(handle)->assign(static_cast<const char*>(value), size);
    return LV2_STATE_SUCCESS;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1u << 20) return 0;
    const LV2_Feature* features[] = {&urids().feature, nullptr};
    const std::unique_ptr<lv2plugin::MeterPlugin> plugin =
        lv2plugin::MeterPlugin::create(48000.0, features);
    FUZZ_REQUIRE(plugin != nullptr);
    // The sequence: its header, then the input as the events.
    std::vector<std::uint8_t> control(sizeof(LV2_Atom_Sequence) + size);
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(control.data());
    sequence->atom.size = static_cast<uint32_t>(sizeof(LV2_Atom_Sequence_Body) + size);
    sequence->atom.type = urids().map.map(urids().map.handle, LV2_ATOM__Sequence);
    if (size != 0) std::memcpy(control.data() + sizeof(LV2_Atom_Sequence), data, size);
    alignas(8) std::uint8_t notify[512];
    auto* out = reinterpret_cast<LV2_Atom*>(notify);
    out->size = sizeof notify - sizeof(LV2_Atom);
    float in[2][16], result[2][16], controls[lv2plugin::kPortCount] = {};
    for (int n = 0; n < 16; ++n) {
        in[0][n] = static_cast<float>(n) * 0.1f;
        in[1][n] = -in[0][n];
    }
    plugin->connectPort(lv2plugin::kInLeft, in[0]);
    plugin->connectPort(lv2plugin::kInRight, in[1]);
    plugin->connectPort(lv2plugin::kOutLeft, result[0]);
    plugin->connectPort(lv2plugin::kOutRight, result[1]);
    for (uint32_t port = lv2plugin::kReference; port <= lv2plugin::kLastControl; ++port) {
        plugin->connectPort(port, &controls[port]);
    }
    plugin->connectPort(lv2plugin::kControl, control.data());
    plugin->connectPort(lv2plugin::kNotify, notify);
    plugin->activate();
    plugin->run(16);
    FUZZ_REQUIRE(std::memcmp(in, result, sizeof in) == 0);
    const lv2plugin::LabelStore::Text text = plugin->label();
    const std::string_view label = text.view();
    FUZZ_REQUIRE(label.size() <= 255);
    FUZZ_REQUIRE(label.find('\0') == std::string_view::npos);
    std::string saved;
    FUZZ_REQUIRE(plugin->save(keepSaved, &saved) == LV2_STATE_SUCCESS);
    FUZZ_REQUIRE(saved == std::string(label) + '\0');
    return 0;
}
