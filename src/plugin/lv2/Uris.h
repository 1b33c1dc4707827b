// The identifiers the plug-in and its editor share, and the mapped numbers of the URIs they use.
#pragma once

#include <lv2/urid/urid.h>

namespace lv2plugin {

inline constexpr const char* kPluginUri = "urn:marrowdyne:rv47t";
inline constexpr const char* kUiUri = "urn:marrowdyne:rv47t#ui";
// The label property: an atom:String, written by patch:Set and saved with the state.
inline constexpr const char* kLabelUri = "urn:marrowdyne:rv47t#label";

// Mapped in the order listed: atom:Sequence first, the type a host looks up for every block (a
// host with a table searched in order then finds it at once).
struct Uris {
    explicit Uris(const LV2_URID_Map& map);

    LV2_URID atomSequence;
    LV2_URID atomObject;
    LV2_URID atomBlank;
    LV2_URID atomString;
    LV2_URID atomUrid;
    LV2_URID patchSet;
    LV2_URID patchGet;
    LV2_URID patchProperty;
    LV2_URID patchValue;
    LV2_URID label;
};

// What only the editor uses besides: the plug-in maps none of these (every URI it maps makes a
// host's table longer).
struct UiUris : Uris {
    explicit UiUris(const LV2_URID_Map& map);

    LV2_URID atomEventTransfer;
    LV2_URID atomFloat;
    LV2_URID scaleFactor;
};

} // namespace lv2plugin
