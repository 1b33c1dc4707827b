// Rectangles, points, colours and reference counting.
#include "toolkit/CColor.h"
#include "toolkit/CRect.h"
#include "toolkit/CReferenceCounter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace toolkit;

TEST(Geometry, BoundNeverLeavesANegativeSize) {
    struct Case {
        CRect rect, by, expected;
    };
    // bound clips the rectangle to the area it shares with the other. With no overlap it collapses
    // to zero size: (0,0,10,10) bounded by (20,20,30,30) becomes (20,20,20,20), and (5,5,6,6)
    // bounded by (-10,-10,2,2) becomes (5,5,5,5).
    const Case cases[] = {
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {20, 20, 20, 20}},
        {{0, 0, 10, 10}, {5, -5, 8, 20}, {5, 0, 8, 10}},
        {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}},
        {{5, 5, 6, 6}, {-10, -10, 2, 2}, {5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        CRect r = c.rect;
        EXPECT_EQ(r.bound(c.by), c.expected);
    }
}

// Every pair of rectangles whose edges come from a small set, overlapping, touching, nested and
// apart: the bounded rectangle covers exactly the pixels both cover, and its size is never
// negative (a disjoint pair collapses instead of turning inside out).
TEST(Geometry, BoundCoversExactlyThePixelsOfBothRectangles) {
    // Five edge values give 15 ordered pairs per axis, so 225 rectangles and 50625 pairs are
    // checked.
    const int32_t edges[] = {-3, 0, 2, 5, 7};
    std::vector<CRect> rects;
    for (int32_t l : edges)
        for (int32_t r : edges)
            for (int32_t t : edges)
                for (int32_t b : edges)
                    if (l <= r && t <= b) rects.emplace_back(l, t, r, b);
    // Pixels are half-open here: the right and bottom edges are outside.
    const auto covers = [](const CRect& r, int32_t x, int32_t y) {
        return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
    };
    int failures = 0;
    for (const CRect& a : rects) {
        for (const CRect& by : rects) {
            CRect bounded = a;
            bounded.bound(by);
            bool ok = bounded.width() >= 0 && bounded.height() >= 0;
            // The scan from -4 to 7 reaches one pixel beyond the smallest edge and past every edge
            // in the set.
            for (int32_t y = -4; ok && y <= 7; ++y)
                for (int32_t x = -4; ok && x <= 7; ++x)
                    ok = covers(bounded, x, y) == (covers(a, x, y) && covers(by, x, y));
            // Every failure is counted, but only the first five are printed.
            if (!ok && ++failures <= 5) {
                ADD_FAILURE() << "(" << a.left << "," << a.top << "," << a.right << "," << a.bottom
                              << ") bounded by (" << by.left << "," << by.top << "," << by.right
                              << "," << by.bottom << ") gives (" << bounded.left << ","
                              << bounded.top << "," << bounded.right << "," << bounded.bottom << ")";
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// Touching edges count as overlapping: (10,10,20,20) shares only the corner (10,10) with a.
TEST(Geometry, OverlapAndInsideCountTheEdges) {
    const CRect a(0, 0, 10, 10);
    EXPECT_TRUE(a.rectOverlap(CRect(10, 10, 20, 20)));
    EXPECT_FALSE(a.rectOverlap(CRect(11, 0, 20, 10)));
    // pointInside includes the right and bottom edges, unlike the half-open check used above.
    EXPECT_TRUE(a.pointInside(CPoint(10, 10)));
    EXPECT_TRUE(a.pointInside(CPoint(0, 0)));
    EXPECT_FALSE(a.pointInside(CPoint(11, 5)));
    EXPECT_FALSE(a.pointInside(CPoint(5, -1)));
    CRect moved = a;
    EXPECT_EQ(moved.offset(3, -2), CRect(3, -2, 13, 8));
}

// Red ends up in the low byte and blue is shifted by 16 bits; alpha is dropped, even when it is
// zero.
TEST(Geometry, ColoursReachThePlatformWithoutAlpha) {
    EXPECT_EQ((CColor{255, 0, 0, 255}).toPlatform(), 255u);
    EXPECT_EQ((CColor{0, 0, 255, 255}).toPlatform(), 255u * 65536u);
    EXPECT_EQ((CColor{1, 2, 3, 0}).toPlatform(), 1u + 2u * 256u + 3u * 65536u);
}

namespace {
// Counts its destructor runs through a reference, so the count can still be read after the object
// is gone.
struct Probe : CReferenceCounter {
    explicit Probe(int& d) : destroyed(d) {}
    ~Probe() override { ++destroyed; }
    int& destroyed;
};
} // namespace

// A new object holds one reference; after retain it holds two, and only the second release
// destroys it.
TEST(ReferenceCounting, DestroyedAtTheLastReleaseOnly) {
    int destroyed = 0;
    auto* p = new Probe(destroyed);
    p->retain();
    EXPECT_EQ(p->getNbReference(), 2);
    p->release();
    EXPECT_EQ(destroyed, 0);
    p->release();
    EXPECT_EQ(destroyed, 1);
}
