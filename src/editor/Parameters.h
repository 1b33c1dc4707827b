// The meter's four parameters, named once: their indices (which are also the tags of the editor's
// controls that change them), names, unit labels and default values. The effect's parameter table
// starts from this one; the editor's controls take their default values from it.
#pragma once

#include <array>
#include <cstdint>

namespace param {

enum Index : int32_t {
    kHeadroom, // reference level that reads 0 VU: -12, -14, -18 or -20 dB
    kMode,     // what the two meters show: the mean, left and right, or mean and difference
    kHold,     // the peak-hold needle, on above 0.5
    kXtnd,     // the editor's size, large above 0.5
    kCount,
};

struct Info {
    const char* name;  // at most 8 characters
    const char* label; // unit shown after the value; may be empty
    float defaultValue;
};

inline constexpr std::array<Info, kCount> kTable = {{
    {"Headroom", "dB", 0.625f},
    {"Mode", "", 0.5f},
    {"Hold", "", 0.0f},
    {"Xtnd", "", 0.0f},
}};

} // namespace param
