// The editor's scale factor: how many device pixels one of the editor's own pixels takes. The
// factor comes from several places; this is where they are read and ranked.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace scale {

inline constexpr double kMinScale = 1.0;
inline constexpr double kMaxScale = 3.0;

// A factor from any source, clamped to kMinScale..kMaxScale; nothing for a value that is no
// factor at all (not a number, infinite, zero or negative).
std::optional<double> acceptScale(double factor);

// A plain decimal number ("2", "1.75", ".5", surrounded by blanks at most), read the same under
// every locale; nothing for any other text (signs, exponents, commas, words, nothing at all) and
// for numbers too long to be finite.
std::optional<double> parseDecimal(std::string_view text);

// The factor the person chose in the environment variable RV47T_SCALE, a decimal number.
std::optional<double> parseScaleText(std::string_view text);

// A factor of the system's dots per inch (96 is 1.0).
std::optional<double> scaleOfDpi(double dpi);

// The factor an editor uses: the host's when it gave one, else the person's, else the
// system's, else 1. Each is clamped.
double chooseScale(std::optional<double> host, std::optional<double> person, std::optional<double> system);

// A VST 2.4 host states its factor with effVendorSpecific: index 'PreS', value 'AeCs', the factor
// in opt. The factor when the call is that one and carries a usable factor, else nothing.
std::optional<double> vendorSpecificScale(std::int32_t index, std::intptr_t value, float opt);

} // namespace scale
