// The tile diff of the X11 window: what goes to the server after a picture changed, checked
// against a plain per-tile comparison of random pictures.
#include "platform/x11/X11TileDiff.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using platform::IRect;
using platform::x11::TileDiff;
// Edge of a square tile in pixels; the expected areas below are written for a tile of 32.
constexpr int32_t kTile = TileDiff::kTile;

// A picture with rows `stride` words apart, the words beyond the width holding garbage.
struct Picture {
    int32_t width, height, stride;
    std::vector<uint32_t> words;
    // The whole buffer starts as the garbage word and only the first `w` words of each row get
    // `fill`, so any read of a word past the width would show up as a change.
    Picture(int32_t w, int32_t h, int32_t s, uint32_t fill)
        : width(w), height(h), stride(s), words(size_t(s) * size_t(h), 0xDEADBEEF) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                at(x, y) = fill;
    }
    // Row-major with `stride` words per row; there is no bounds check, so callers keep x below
    // width and y below height.
    uint32_t& at(int32_t x, int32_t y) { return words[size_t(y) * size_t(stride) + size_t(x)]; }
};

// `shown()` is packed with rows exactly `width` words long, unlike the picture, so only the
// visible words are compared.
bool shownEquals(const TileDiff& diff, Picture& p) {
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            if (diff.shown()[size_t(y) * size_t(p.width) + size_t(x)] != p.at(x, y)) return false;
    return true;
}

// The tiles (column, band) that the areas cover, each area checked to be whole tiles of one band
// (cut at the picture's edges).
std::set<std::pair<int32_t, int32_t>> tilesOf(const std::vector<IRect>& areas, int32_t width,
                                              int32_t height) {
    // Each tile is keyed by (column, band), with band = top / kTile.
    std::set<std::pair<int32_t, int32_t>> tiles;
    for (const IRect& a : areas) {
        EXPECT_EQ(a.left % kTile, 0);
        EXPECT_EQ(a.top % kTile, 0);
        // The last run in a band may stop at the picture's right edge instead of a tile boundary.
        EXPECT_TRUE(a.right % kTile == 0 || a.right == width) << a.right;
        // An area ends one tile below its top or at the picture's bottom. For example, {96, 64,
        // 100, 70} in a 100 x 70 picture has bottom min(70, 96) = 70.
        EXPECT_EQ(a.bottom, std::min(height, a.top + kTile)) << "one band per area";
        // Every column the run covers is recorded; inserting one that is already present fails the
        // test.
        for (int32_t c = a.left / kTile; c * kTile < a.right; ++c)
            EXPECT_TRUE(tiles.insert({c, a.top / kTile}).second) << "a tile sent twice";
    }
    return tiles;
}

TEST(X11TileDiff, TheFirstPictureGoesWholeAndTheSameOneSendsNothing) {
    TileDiff diff;
    diff.resize(70, 40);
    EXPECT_FALSE(diff.showing());
    Picture p(70, 40, 80, 0xFF112233);
    const std::vector<IRect> first = diff.update(p.words.data(), p.stride);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].right, 70);
    EXPECT_EQ(first[0].bottom, 40);
    EXPECT_TRUE(diff.showing());
    EXPECT_TRUE(shownEquals(diff, p));
    EXPECT_TRUE(diff.update(p.words.data(), p.stride).empty());

    // `resize` forgets the shown picture, so the next update sends everything even though the
    // pixels did not change.
    diff.resize(70, 40); // a new size (even the same one) sends all again
    EXPECT_EQ(diff.update(p.words.data(), p.stride).size(), 1u);
}

TEST(X11TileDiff, ChangedTilesInABandJoinIntoRunsCutAtTheEdges) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> changed; // pixels
        std::vector<IRect> areas;
    };
    const Case cases[] = {
        {"one pixel", {{5, 5}}, {{0, 0, 32, 32}}},
        {"the last column and row", {{99, 69}}, {{96, 64, 100, 70}}},
        {"two tiles side by side", {{31, 0}, {32, 0}}, {{0, 0, 64, 32}}},
        {"two tiles apart", {{0, 0}, {70, 10}}, {{0, 0, 32, 32}, {64, 0, 96, 32}}},
        {"two bands", {{0, 0}, {0, 40}}, {{0, 0, 32, 32}, {0, 32, 32, 64}}},
        {"a whole row", {{0, 33}, {40, 33}, {70, 33}, {99, 33}}, {{0, 32, 100, 64}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileDiff diff;
        diff.resize(100, 70);
        Picture p(100, 70, 100, 0xFF000000);
        // This first update sends the whole picture as the baseline; only the second update's
        // areas are checked.
        diff.update(p.words.data(), p.stride);
        for (auto [x, y] : c.changed)
            p.at(x, y) = 0xFFFFFFFF;
        const std::vector<IRect>& areas = diff.update(p.words.data(), p.stride);
        ASSERT_EQ(areas.size(), c.areas.size());
        for (size_t i = 0; i < areas.size(); ++i) {
            EXPECT_EQ(areas[i].left, c.areas[i].left) << i;
            EXPECT_EQ(areas[i].top, c.areas[i].top) << i;
            EXPECT_EQ(areas[i].right, c.areas[i].right) << i;
            EXPECT_EQ(areas[i].bottom, c.areas[i].bottom) << i;
        }
        EXPECT_TRUE(shownEquals(diff, p));
    }
}

TEST(X11TileDiff, RandomChangesSendExactlyTheChangedTilesAndLeaveThePictureShown) {
    // A fixed seed makes every round the same on every run.
    std::mt19937 random(47);
    // These sizes are not multiples of the tile, and two of them are a single row or a single
    // column.
    for (const auto& [width, height] : {std::pair{250, 303}, {340, 400}, {33, 1}, {1, 65}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        TileDiff diff;
        diff.resize(width, height);
        // A stride of width + 3 leaves three garbage words at the end of each row.
        Picture p(width, height, width + 3, 0);
        diff.update(p.words.data(), p.stride);
        for (int round = 0; round < 40; ++round) {
            std::set<std::pair<int32_t, int32_t>> expected;
            const int changes = int(random() % 12);
            for (int i = 0; i < changes; ++i) {
                const int32_t x = int32_t(random() % uint32_t(width));
                const int32_t y = int32_t(random() % uint32_t(height));
                // About one draw in three writes back the value already there. That must not send
                // the tile, so only a real difference goes into `expected`.
                const uint32_t value = random() % 3 ? uint32_t(random()) : p.at(x, y); // some same
                if (value != p.at(x, y)) expected.insert({x / kTile, y / kTile});
                p.at(x, y) = value;
            }
            const auto tiles = tilesOf(diff.update(p.words.data(), p.stride), width, height);
            EXPECT_EQ(tiles, expected) << "round " << round;
            ASSERT_TRUE(shownEquals(diff, p)) << "round " << round;
        }
    }
}

// A diff with no size yet, a stride shorter than the width, or a null picture yields no areas.
TEST(X11TileDiff, NothingIsTakenFromAPictureOfNoSizeOrAShortStride) {
    TileDiff diff;
    Picture p(10, 10, 10, 1);
    EXPECT_TRUE(diff.update(p.words.data(), p.stride).empty()) << "no size yet";
    diff.resize(10, 10);
    EXPECT_TRUE(diff.update(p.words.data(), 9).empty());
    EXPECT_TRUE(diff.update(nullptr, 10).empty());
    // Nothing was taken from any of these pictures, so the diff still counts as showing nothing.
    EXPECT_FALSE(diff.showing());
}

} // namespace
