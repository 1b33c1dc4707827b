/*
 * Maps every URI once through the host's map feature, so later code compares integers rather than
 * strings; UiUris first runs the shared Uris constructor, then maps its three editor-only URIs.
 */
#include "plugin/lv2/Uris.h"

#include <lv2/atom/atom.h>
#include <lv2/patch/patch.h>
#include <lv2/ui/ui.h>

namespace lv2plugin {

// Members initialise in declaration order, not in the order written here, so the map calls run in
// the order the header lists the fields.
Uris::Uris(const LV2_URID_Map& map)
    : atomSequence(map.map(map.handle, LV2_ATOM__Sequence)),
      atomObject(map.map(map.handle, LV2_ATOM__Object)),
      atomBlank(map.map(map.handle, LV2_ATOM__Blank)),
      atomString(map.map(map.handle, LV2_ATOM__String)),
      atomUrid(map.map(map.handle, LV2_ATOM__URID)),
      patchSet(map.map(map.handle, LV2_PATCH__Set)),
      patchGet(map.map(map.handle, LV2_PATCH__Get)),
      patchProperty(map.map(map.handle, LV2_PATCH__property)),
      patchValue(map.map(map.handle, LV2_PATCH__value)), label(map.map(map.handle, kLabelUri)) {}

UiUris::UiUris(const LV2_URID_Map& map)
    : Uris(map), atomEventTransfer(map.map(map.handle, LV2_ATOM__eventTransfer)),
      atomFloat(map.map(map.handle, LV2_ATOM__Float)),
      scaleFactor(map.map(map.handle, LV2_UI__scaleFactor)) {}

} // namespace lv2plugin
