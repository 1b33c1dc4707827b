// The URID map and unmap a host offers LV2 plug-ins and editors: every URI gets the next number,
// from 1, in the order it is first asked for. Not thread-safe: one thread maps at a time.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace vuhost {

class Lv2UridMap {
public:
    Lv2UridMap()
        : mapData{this, [](LV2_URID_Map_Handle self, const char* uri) {
                      return static_cast<Lv2UridMap*>(self)->map(uri);
                  }},
          unmapData{this, [](LV2_URID_Unmap_Handle self, LV2_URID urid) {
                        return static_cast<const Lv2UridMap*>(self)->unmap(urid);
                    }},
          mapEntry{LV2_URID__map, &mapData}, unmapEntry{LV2_URID__unmap, &unmapData},
          featureList{&mapEntry, &unmapEntry, nullptr} {}
    Lv2UridMap(const Lv2UridMap&) = delete;
    Lv2UridMap& operator=(const Lv2UridMap&) = delete;

    LV2_URID map(const char* uri) {
        const auto [place, added] = ids.try_emplace(uri, static_cast<LV2_URID>(uris.size() + 1));
        if (added) uris.emplace_back(uri);
        return place->second;
    }
    const char* unmap(LV2_URID urid) const {
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }
    LV2_URID_Map* mapFeature() { return &mapData; }
    LV2_URID_Unmap* unmapFeature() { return &unmapData; }
    // urid:map and urid:unmap, null-terminated.
    const LV2_Feature* const* features() const { return featureList.data(); }

private:
    std::unordered_map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
    LV2_Feature mapEntry;
    LV2_Feature unmapEntry;
    std::array<const LV2_Feature*, 3> featureList;
};

} // namespace vuhost
