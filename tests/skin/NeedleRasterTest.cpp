// The needle drawn at any scale: where it lies, how opaque it is, what it leaves alone and the
// rectangle it reports.
#include "skin/NeedleRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace skin;

namespace {

constexpr std::uint8_t kUntouched = 0xA5;

// A meter frame's pixels at a scale, filled with a marker that drawing must leave wherever the
// needle is not.
struct Frame {
    int width, height;
    std::vector<std::uint8_t> px;

    Frame(const MeterGeometry& g, double scale)
        : width(int(std::lround(g.frameWidth * scale))), height(int(std::lround(g.frameHeight * scale))),
          px(std::size_t(width) * height * 4, kUntouched) {}
    const std::uint8_t* at(int x, int y) const { return &px[(std::size_t(y) * width + x) * 4]; }
    bool touched(int x, int y) const {
        return !std::all_of(at(x, y), at(x, y) + 4, [](std::uint8_t v) { return v == kUntouched; });
    }
    MutablePixelView view() { return {px.data(), width, height, std::ptrdiff_t(width) * 4}; }
};

struct Meter {
    MeterGeometry geometry;
    bool large;
};
const Meter kMeters[] = {{smallMeter(), false}, {largeMeter(), true}};
const double kScales[] = {1.0, 1.25, 1.5, 2.0, 2.37, 3.0};

} // namespace

TEST(NeedleRaster, TheNeedleLiesAlongItsFramesAngleAtEveryScale) {
    for (const Meter& m : kMeters)
        for (bool hold : {false, true})
            for (double scale : kScales)
                for (int frame : {0, 4, 42, 84, 123, 129}) {
                    SCOPED_TRACE(testing::Message() << (m.large ? "large" : "small") << (hold ? " hold" : "")
                                                    << " scale " << scale << " frame " << frame);
                    const MeterGeometry& g = m.geometry;
                    const NeedleStyle style = needleStyle(g, m.large, hold);
                    Frame f(g, scale);
                    drawNeedle(g, style, frame, scale, f.view());
                    // On the needle's line, from just above the bottom edge to just below the
                    // tip, the core covers the pixels it passes through (at scale 1 it is one
                    // pixel wide, so at a slant it covers most of one pixel of three): the
                    // needle's opacity and colour.
                    const double full = style.strength * 255;
                    const NeedleSegment line = needleSegment(g, frame);
                    const double bottomRadius = g.pivot.y - g.frameHeight + 2;
                    const double tipRadius = scaleRadii(g).needleTip - 2;
                    for (double r = bottomRadius; r <= tipRadius; r += 3) {
                        const Point p = g.along(frame, r);
                        const int x = int(p.x * scale), y = int(p.y * scale);
                        if (x < 0 || x >= f.width || y < 0 || y >= f.height)
                            continue; // a slanted needle enters the frame higher up
                        const std::uint8_t* q = f.at(x, y);
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                const int nx = std::clamp(x + dx, 0, f.width - 1), ny = std::clamp(y + dy, 0, f.height - 1);
                                if (f.at(nx, ny)[3] > q[3] && f.touched(nx, ny))
                                    q = f.at(nx, ny);
                            }
                        ASSERT_GE(q[3], 0.7 * full) << "radius " << r;
                        ASSERT_LE(q[3], full + 1) << "radius " << r;
                        ASSERT_EQ(q[2], (style.red * q[3]) >> 8);
                        ASSERT_EQ(q[0], (style.blue * q[3]) >> 8);
                    }
                    // Past the tip, and a needle's width beside the line, nothing is drawn.
                    const Point beyond = g.along(frame, scaleRadii(g).needleTip + style.haloWidth / 2 + 1.5 / scale);
                    if (beyond.y * scale >= 0) {
                        EXPECT_FALSE(f.touched(int(beyond.x * scale), int(beyond.y * scale)));
                    }
                    const double off = (style.haloWidth / 2 + 1.5) * scale;
                    const double nx = line.tip.y - line.from.y, ny = line.from.x - line.tip.x;
                    const double len = std::hypot(nx, ny);
                    for (double r = bottomRadius; r <= tipRadius; r += 5)
                        for (int side : {-1, 1}) {
                            const Point p = g.along(frame, r);
                            const double x = p.x * scale + side * off * nx / len;
                            const double y = p.y * scale + side * off * ny / len;
                            if (x >= 0 && x < f.width && y >= 0 && y < f.height) {
                                ASSERT_FALSE(f.touched(int(x), int(y))) << "beside radius " << r;
                            }
                        }
                }
}

TEST(NeedleRaster, TheReportedRectangleIsExactlyWhatWasWritten) {
    for (const Meter& m : kMeters)
        for (double scale : kScales)
            for (int frame : {0, 30, 65, 100, 129}) {
                const MeterGeometry& g = m.geometry;
                Frame f(g, scale);
                const PixelRect r = drawNeedle(g, needleStyle(g, m.large, false), frame, scale, f.view());
                ASSERT_FALSE(r.empty());
                PixelRect seen{f.width, f.height, 0, 0};
                for (int y = 0; y < f.height; ++y)
                    for (int x = 0; x < f.width; ++x)
                        if (f.touched(x, y)) {
                            seen.left = std::min(seen.left, x);
                            seen.top = std::min(seen.top, y);
                            seen.right = std::max(seen.right, x + 1);
                            seen.bottom = std::max(seen.bottom, y + 1);
                        }
                EXPECT_EQ(r.left, seen.left);
                EXPECT_EQ(r.top, seen.top);
                EXPECT_EQ(r.right, seen.right);
                EXPECT_EQ(r.bottom, seen.bottom) << "scale " << scale << " frame " << frame;
                // The needle reaches the bottom edge: it starts below the frame.
                EXPECT_EQ(r.bottom, f.height);
            }
}

TEST(NeedleRaster, AFrameTooSmallForTheNeedleIsLeftAlone) {
    // A view of only the frame's top rows: the needle ends below them.
    const MeterGeometry g = largeMeter();
    Frame f(g, 2.0);
    MutablePixelView top = f.view();
    top.height = 20;
    const PixelRect r = drawNeedle(g, needleStyle(g, true, false), 84, 2.0, top);
    EXPECT_TRUE(r.empty());
    for (std::uint8_t v : f.px)
        ASSERT_EQ(v, kUntouched);
    MutablePixelView none = f.view();
    none.width = 0;
    EXPECT_TRUE(drawNeedle(g, needleStyle(g, true, false), 84, 2.0, none).empty());
}
