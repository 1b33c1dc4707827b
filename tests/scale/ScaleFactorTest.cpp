// The factor's sources, how each is read, which one wins, and the sizes it gives.
#include "scale/ScaleFactor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace scale;

namespace {
// The quiet NaN and the two infinities check that factors which are not finite are refused rather
// than clamped.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

// A finite positive factor is clamped into 1 to 3, so 0.5 gives 1.0 and 1e30 gives 3.0. Zero,
// negatives and non-finite values give nothing. 1.0000001 comes back unchanged, so values inside
// the range are not rounded.
TEST(ScaleFactor, AnyFactorIsClampedAndNonFactorsAreRefused) {
    const struct {
        double in;
        std::optional<double> out;
    } cases[] = {{1.0, 1.0},   {1.75, 1.75}, {3.0, 3.0}, {0.5, 1.0},        {0.01, 1.0},
                 {3.5, 3.0},   {1e30, 3.0},  {0.0, {}},  {-1.5, {}},        {kNaN, {}},
                 {kInf, {}},   {-kInf, {}},  {1.0000001, 1.0000001}};
    for (const auto& c : cases)
        EXPECT_EQ(acceptScale(c.in), c.out) << c.in;
}

// The text must be digits with at most one point, with blanks allowed only at the ends. The number
// read is then clamped like a factor: "7" gives 3.0 and ".5" gives 1.0, while "0" is refused.
// Digits beyond double precision round to the nearest double, so the long case gives 1.25.
TEST(ScaleFactor, PersonsFactorIsAPlainDecimalNumber) {
    const struct {
        const char* text;
        std::optional<double> out;
    } cases[] = {{"2", 2.0},     {"1.75", 1.75}, {" 1.5\t", 1.5}, {"1.", 1.0},   {"3.0", 3.0},
                 {"7", 3.0},     {".5", 1.0},    {"0", {}},       {"", {}},      {"  ", {}},
                 {".", {}},      {"1,5", {}},    {"-1.5", {}},    {"+2", {}},    {"1e1", {}},
                 {"1.5.2", {}},  {"2x", {}},     {"two", {}},     {"1 .5", {}},  {"0x2", {}},
                 {"1.2500000000000000001", 1.25}};
    for (const auto& c : cases)
        EXPECT_EQ(parseScaleText(c.text), c.out) << '"' << c.text << '"';
    // The decimal reader itself keeps what the factor's range would cut.
    EXPECT_EQ(parseDecimal("192"), 192.0);
    EXPECT_EQ(parseDecimal("0"), 0.0);
    EXPECT_EQ(parseDecimal("96.5"), 96.5);
    // Four hundred nines overflow a double, and parseDecimal gives nothing rather than infinity.
    EXPECT_EQ(parseDecimal(std::string(400, '9')), std::nullopt);
}

// The first usable source in the order host, person, system wins. A NaN or negative source is
// passed over, a usable one is clamped (9 gives 3), and no usable source gives 1.0.
TEST(ScaleFactor, HostBeatsPersonBeatsSystemAndUnusableSourcesAreSkipped) {
    EXPECT_EQ(chooseScale(1.5, 2.0, 2.5), 1.5);
    EXPECT_EQ(chooseScale({}, 2.0, 2.5), 2.0);
    EXPECT_EQ(chooseScale({}, {}, 2.5), 2.5);
    EXPECT_EQ(chooseScale({}, {}, {}), 1.0);
    // A host's 1.0 is a factor like any other: it beats a person's 2.
    EXPECT_EQ(chooseScale(1.0, 2.0, {}), 1.0);
    EXPECT_EQ(chooseScale(kNaN, 2.0, {}), 2.0);
    EXPECT_EQ(chooseScale(-1.0, {}, 2.0), 2.0);
    EXPECT_EQ(chooseScale(9.0, {}, {}), 3.0);
    EXPECT_EQ(chooseScale({}, {}, 0.75), 1.0);
    // The results match dpi over 96: 192 gives 2.0 and 120 gives 1.25. 72 would be 0.75, which
    // comes back as 1.0, and 0 dpi gives nothing.
    EXPECT_EQ(scaleOfDpi(192), 2.0);
    EXPECT_EQ(scaleOfDpi(120), 1.25);
    EXPECT_EQ(scaleOfDpi(72), 1.0);
    EXPECT_EQ(scaleOfDpi(0), std::nullopt);
}

// Each code packs four characters into an integer, first character highest. Only kPreS as the
// first argument with kAeCs as the second carries a factor, clamped like any other. Swapped or
// zero codes give nothing.
TEST(ScaleFactor, OnlyTheHostsOwnVendorCallCarriesAFactor) {
    constexpr std::int32_t kPreS = ('P' << 24) | ('r' << 16) | ('e' << 8) | 'S';
    constexpr std::intptr_t kAeCs = ('A' << 24) | ('e' << 16) | ('C' << 8) | 's';
    EXPECT_EQ(vendorSpecificScale(kPreS, kAeCs, 1.5f), 1.5);
    EXPECT_EQ(vendorSpecificScale(kPreS, kAeCs, 2.0f), 2.0);
    EXPECT_EQ(vendorSpecificScale(kPreS, kAeCs, 0.5f), 1.0);
    EXPECT_EQ(vendorSpecificScale(kPreS, kAeCs, 4.0f), 3.0);
    EXPECT_EQ(vendorSpecificScale(kPreS, kAeCs, std::nanf("")), std::nullopt);
    EXPECT_EQ(vendorSpecificScale(kPreS, kAeCs, 0.0f), std::nullopt);
    EXPECT_EQ(vendorSpecificScale(kPreS, 0, 1.5f), std::nullopt);
    EXPECT_EQ(vendorSpecificScale(0, kAeCs, 1.5f), std::nullopt);
    EXPECT_EQ(vendorSpecificScale(kAeCs, kPreS, 1.5f), std::nullopt);
}
