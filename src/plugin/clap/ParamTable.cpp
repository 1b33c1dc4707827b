/*
 * Maps the four switches between plain positions, stored normalised values and text. kSpecs gives
 * each its number of positions and texts; Headroom's texts come from kReferenceLevels.
 * plainFromStored follows the effect's own rules, and storedFromPlain spreads the positions evenly
 * over 0 to 1. valueText goes through both, so a value between positions reads as the position it
 * would be stored at. textValue tries a position's exact text, then (for Headroom) a level, then a
 * position number.
 */
#include "plugin/clap/ParamTable.h"

#include "effect/ChannelMode.h"
#include "meter/ReferenceLevel.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace clap {

namespace {

// The switch of each parameter, in the effect's order (param::Index).
struct ParamSpec {
    uint32_t positions;
    const char* texts[4]; // none: made from the reference level
};

// The order must match param::Index, since a parameter's id is its index here. Headroom's texts
// are empty because headroomText makes them. Every entry has at least two positions, so positions
// - 1 is never zero.
constexpr ParamSpec kSpecs[kParamCount] = {
    {4, {}},
    {3, {"Mono", "Left/Right", "Mid/Side"}},
    {2, {"Off", "On"}},
    {2, {"Small", "Large"}},
};
constexpr clap_id kHeadroom = param::kHeadroom;
constexpr clap_id kMode = param::kMode;
// Indexed by Headroom's position: position 2 is -18.
constexpr double kReferenceLevels[4] = {-12.0, -14.0, -18.0, -20.0};

// Lower case, without the spaces around.
std::string normalised(const char* text) {
    // Trailing and leading spaces are removed before lowering the case: " Mid/Side " becomes
    // "mid/side".
    std::string s(text);
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    while (!s.empty() && !notSpace(s.back()))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && !notSpace(s[start]))
        ++start;
    s.erase(0, start);
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string headroomText(uint32_t position) {
    char text[16];
    // Position 2 gives "-18 dBFS".
    std::snprintf(text, sizeof text, "%d dBFS", static_cast<int>(kReferenceLevels[position]));
    return text;
}

std::string textOf(clap_id id, uint32_t position) {
    return id == kHeadroom ? headroomText(position) : std::string(kSpecs[id].texts[position]);
}

// A whole number written alone, or none.
std::optional<long> wholeNumber(const std::string& s) {
    // At most six characters, all of them taken by strtol: "-18" gives -18, while "2x" and "" give
    // none.
    if (s.empty() || s.size() > 6) return std::nullopt;
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0') return std::nullopt;
    return n;
}

} // namespace

uint32_t positionsOf(clap_id id) {
    return validParam(id) ? kSpecs[id].positions : 0;
}

double plainFromStored(clap_id id, float stored) {
    switch (id) {
    case kHeadroom: {
        // A level that is not one of the four gives position 0.
        const double level = meter::referenceLevelForHeadroom(stored);
        for (uint32_t p = 0; p < 4; ++p)
            if (kReferenceLevels[p] == level) return p;
        return 0.0;
    }
    case kMode:
        return static_cast<double>(effect::channelModeFor(stored));
    default:
        // Hold and Xtnd: a value above one half is On (or Large).
        return stored > 0.5f ? 1.0 : 0.0;
    }
}

bool storedFromPlain(clap_id id, double plain, float& stored) {
    if (!validParam(id) || std::isnan(plain)) return false;
    const double last = kSpecs[id].positions - 1;
    // Cut toward zero, then held to the range: for Mode, 1.7 gives 1 and is stored as 0.5, 5 gives
    // 2 (1.0) and -3 gives 0 (0.0).
    const double position = plain <= 0.0 ? 0.0 : plain >= last ? last : std::trunc(plain);
    stored = static_cast<float>(position) / static_cast<float>(last);
    return true;
}

bool describeParam(uint32_t index, clap_param_info& info) {
    if (!validParam(index)) return false;
    const param::Info& table = param::kTable[index];
    info = {};
    info.id = index;
    info.flags = kClapParamIsAutomatable | kClapParamIsStepped | kClapParamIsEnum;
    info.cookie = nullptr;
    std::snprintf(info.name, sizeof info.name, "%s", table.name);
    info.module[0] = '\0';
    info.min_value = 0.0;
    // The range is the switch's positions: 0 to 3 for Headroom, 0 to 2 for Mode, 0 to 1 for Hold
    // and Xtnd.
    info.max_value = kSpecs[index].positions - 1;
    info.default_value = plainFromStored(index, table.defaultValue);
    return true;
}

bool valueText(clap_id id, double plain, char* text, uint32_t capacity) {
    float stored = 0.0f;
    if (text == nullptr || capacity == 0 || !storedFromPlain(id, plain, stored)) return false;
    // The text comes from the stored value, e.g. Hold at 0.4 is cut to 0, stored as 0.0 and reads
    // "Off".
    const std::string s = textOf(id, static_cast<uint32_t>(plainFromStored(id, stored)));
    // The buffer must hold the text and its terminating zero, or nothing is written.
    if (s.size() + 1 > capacity) return false;
    std::memcpy(text, s.c_str(), s.size() + 1);
    return true;
}

bool textValue(clap_id id, const char* text, double& plain) {
    if (!validParam(id) || text == nullptr) return false;
    const std::string s = normalised(text);
    const uint32_t positions = kSpecs[id].positions;
    for (uint32_t p = 0; p < positions; ++p) {
        if (s == normalised(textOf(id, p).c_str())) {
            plain = p;
            return true;
        }
    }
    // The unit is stripped only when something comes before it: "18 dBFS" becomes "18 dbfs", loses
    // "dbfs", and gives 18. The sign is ignored, so "18" and "-18" both give position 2.
    if (id == kHeadroom) {
        std::string level = s;
        for (const char* unit : {"dbfs", "db"}) {
            const std::size_t n = std::strlen(unit);
            if (level.size() > n && level.compare(level.size() - n, n, unit) == 0) {
                level.erase(level.size() - n);
                break;
            }
        }
        level = normalised(level.c_str());
        const std::optional<long> db = wholeNumber(level);
        for (uint32_t p = 0; p < 4 && db; ++p) {
            if (std::labs(*db) == -static_cast<long>(kReferenceLevels[p])) {
                plain = p;
                return true;
            }
        }
    }
    // Last, a position's number: for Headroom, "2" matches no level and gives position 2, while
    // "12" is taken as the level -12 (position 0).
    const std::optional<long> position = wholeNumber(s);
    if (position && *position >= 0 && static_cast<uint32_t>(*position) < positions) {
        plain = static_cast<double>(*position);
        return true;
    }
    return false;
}

} // namespace clap
