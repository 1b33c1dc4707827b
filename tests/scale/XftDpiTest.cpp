// Reading Xft.dpi from the text of the root window's RESOURCE_MANAGER property as the resource
// manager ranks its entries, and refusing everything else.
#include "scale/XftDpi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

using scale::xftDpi;

TEST(XftDpi, ReadsTheEntryDesktopsWrite) {
    const struct {
        const char* text;
        std::optional<double> dpi;
    } cases[] = {
        {"Xft.dpi:\t192\n", 192.0},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\nXft.rgba:\trgb\n", 144.0},
        {"Xft.dpi:\t120", 120.0},                // no newline at the end
        {"Xft.dpi:\t192\r\n", 192.0},            // CR LF
        {"   Xft.dpi :  168  \n", 168.0},        // blanks around name and value
        {"Xft.dpi:96.5\n", 96.5},
        {"", std::nullopt},
        {"Xft.antialias:\t1\n", std::nullopt},
        {"! Xft.dpi:\t192\n", std::nullopt},     // a comment
        {"Xft.dpi\t192\n", std::nullopt},        // no colon
        {"Xft.dpi:\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"Xft.dpi:\t-96\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"Xft.dpix:\t192\n", std::nullopt},
        {"xft.dpi:\t192\n", std::nullopt},       // names are case-sensitive
        {"Xft.dpi.more:\t192\n", std::nullopt},
        {"Emacs.dpi:\t192\n", std::nullopt},
        {"dpi:\t192\n", std::nullopt},           // one level only, tightly bound
        {"*dpi:\t120\n", 120.0},
        {"Xft*dpi:\t120\n", 120.0},
        {"?.dpi:\t120\n", 120.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xftDpi(c.text), c.dpi) << '"' << c.text << '"';
}

TEST(XftDpi, TheMostSpecificEntryWinsWhereverItStandsAndTheLastAmongEquals) {
    const struct {
        const char* text;
        double dpi;
    } cases[] = {
        {"Xft.dpi:\t96\n*dpi:\t192\n", 96},
        {"*dpi:\t192\nXft.dpi:\t96\n", 96},
        {"Xft*dpi:\t120\nXft.dpi:\t144\n", 144},
        {"Xft.dpi:\t144\nXft*dpi:\t120\n", 144},
        {"*Xft.dpi:\t120\nXft*dpi:\t144\n", 144}, // naming Xft tightly counts first
        {"?.dpi:\t120\n*Xft*dpi:\t144\n", 144},    // a named level beats '?'
        {"*dpi:\t120\n?.dpi:\t144\n", 144},        // '?' beats a skipped level
        {"Xft.dpi:\t120\nXft.dpi:\t144\n", 144},
        {"Xft.dpi:\t144\nXft.dpi:\t120\n", 120},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xftDpi(c.text), c.dpi) << '"' << c.text << '"';
    // The winning entry decides even when its value is unusable: there is then no dpi.
    EXPECT_EQ(xftDpi("*dpi:\t120\nXft.dpi:\tnone\n"), std::nullopt);
}

TEST(XftDpi, AnyBytesGiveAnAnswerAndNeverAnUnusableOne) {
    // The property belongs to whoever set it last, any client of the server.
    std::mt19937 random(47);
    const std::string alphabet = "Xft.dpi*?:!\t \r\n0123456789.-e";
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 64, '\0');
        for (char& c : text)
            c = random() % 4 == 0 ? char(random() % 256) : alphabet[random() % alphabet.size()];
        const std::optional<double> dpi = xftDpi(text);
        if (dpi) {
            ASSERT_TRUE(std::isfinite(*dpi) && *dpi > 0.0) << text;
        }
    }
}
