// The four parameters as CLAP hosts see them. Each is stepped: its plain value is the position of
// its switch (0 to positions - 1), which the effect stores as the normalised value position /
// (positions - 1), the value the editor's switch stores for that position. The other way, a
// stored value belongs to the position whose range the effect's own rules put it in (Headroom's
// four reference levels, Mode's three channel modes, Hold and Xtnd above one half). The id of
// each is its index in the effect's table.
#pragma once

#include "editor/Parameters.h"
#include "plugin/clap/ClapAbi.h"

#include <cstdint>

namespace clap {

inline constexpr uint32_t kParamCount = param::kCount;

inline constexpr bool validParam(clap_id id) {
    return id < kParamCount;
}
// Positions of the parameter's switch: 4, 3, 2, 2.
uint32_t positionsOf(clap_id id);

// The position a stored value belongs to.
double plainFromStored(clap_id id, float stored);
// The value stored for a plain value: cut to a whole position as stepped values are, then held
// to the range. A value that is not a number gives none (answers false).
bool storedFromPlain(clap_id id, double plain, float& stored);

// Name, flags, range and default (the position of the effect's default). False for an unknown
// index.
bool describeParam(uint32_t index, clap_param_info& info);

// The text a user reads for a plain value ("-18 dBFS", "Left/Right", "On", "Large"), written
// into `text` with its zero; false for an unknown id, a value that is not a number, or a buffer
// too small for the whole text.
bool valueText(clap_id id, double plain, char* text, uint32_t capacity);
// The plain value for such a text, a position's number ("2") or, for Headroom, a level with or
// without its unit ("-18", "-18 dB", "18 dBFS"); letters in any case, spaces around ignored.
bool textValue(clap_id id, const char* text, double& plain);

} // namespace clap
