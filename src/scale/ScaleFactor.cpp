#include "scale/ScaleFactor.h"

#include <algorithm>
#include <cmath>

namespace scale {

std::optional<double> acceptScale(double factor) {
    if (!std::isfinite(factor) || factor <= 0)
        return std::nullopt;
    return std::clamp(factor, kMinScale, kMaxScale);
}

std::optional<double> parseDecimal(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // Digits, then at most one point with digits after it. The first fifteen digits are read
    // as a whole number and divided by a power of ten once: exact, so the result is the double
    // nearest the text's first fifteen digits. Later digits are read but do not count.
    double mantissa = 0, divisor = 1;
    bool point = false;
    int digits = 0;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (++digits <= 15) {
                mantissa = mantissa * 10 + (c - '0');
                if (point)
                    divisor *= 10;
            } else if (!point) {
                divisor /= 10; // a whole number too long to count: it only grows
            }
        } else {
            return std::nullopt;
        }
    }
    const double value = mantissa / divisor;
    if (digits == 0 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> parseScaleText(std::string_view text) {
    const std::optional<double> value = parseDecimal(text);
    return value ? acceptScale(*value) : std::nullopt;
}

std::optional<double> scaleOfDpi(double dpi) { return acceptScale(dpi / 96.0); }

double chooseScale(std::optional<double> host, std::optional<double> person, std::optional<double> system) {
    for (const std::optional<double>& source : {host, person, system})
        if (source)
            if (const std::optional<double> factor = acceptScale(*source))
                return *factor;
    return 1.0;
}

std::optional<double> vendorSpecificScale(std::int32_t index, std::intptr_t value, float opt) {
    constexpr std::int32_t kPreS = 0x50726553; // 'PreS'
    constexpr std::intptr_t kAeCs = 0x41654373; // 'AeCs'
    if (index != kPreS || value != kAeCs)
        return std::nullopt;
    return acceptScale(opt);
}

} // namespace scale
