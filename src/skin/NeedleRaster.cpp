#include "skin/NeedleRaster.h"

#include <algorithm>
#include <cmath>

namespace skin {

namespace {

// How much of a pixel a straight band of half-width h covers whose middle line passes at distance
// d from the pixel's centre: the overlap of the band's cross-section with the pixel's.
double bandCoverage(double d, double h) {
    return std::clamp(std::min(d + h, 0.5) - std::max(d - h, -0.5), 0.0, 1.0);
}

struct Segment {
    double x0, y0, x1, y1;
    double dx, dy, lengthSquared;

    Segment(Point a, Point b, double scale)
        : x0(a.x * scale), y0(a.y * scale), x1(b.x * scale), y1(b.y * scale), dx(x1 - x0), dy(y1 - y0),
          lengthSquared(dx * dx + dy * dy) {}

    // Distance from (x, y) to the nearest point of the segment (round ends).
    double distance(double x, double y) const {
        double t = lengthSquared > 0 ? ((x - x0) * dx + (y - y0) * dy) / lengthSquared : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
        return std::sqrt(ex * ex + ey * ey);
    }

    // The columns a band of half-width reach around the segment can touch in pixel row y.
    void columns(int y, double reach, double& from, double& to) const {
        const double top = y - reach, bottom = y + 1 + reach;
        double t0 = 0, t1 = 1;
        if (dy != 0) {
            t0 = (top - y0) / dy;
            t1 = (bottom - y0) / dy;
            if (t0 > t1)
                std::swap(t0, t1);
            t0 = std::clamp(t0, 0.0, 1.0);
            t1 = std::clamp(t1, 0.0, 1.0);
        }
        const double xa = x0 + t0 * dx, xb = x0 + t1 * dx;
        from = std::min(xa, xb) - reach;
        to = std::max(xa, xb) + reach;
    }
};

} // namespace

PixelRect drawNeedle(const MeterGeometry& g, const NeedleStyle& style, double frame, double scale,
                     const MutablePixelView& dst) {
    const NeedleSegment line = needleSegment(g, frame);
    const Segment s(line.from, line.tip, scale);
    const double halo = style.haloWidth * scale / 2, core = style.coreWidth * scale / 2;
    const double reach = std::max(halo, core) + 0.5;
    const int top = std::max(0, int(std::floor(std::min(s.y0, s.y1) - reach)));
    const int bottom = std::min(dst.height, int(std::ceil(std::max(s.y0, s.y1) + reach)));
    PixelRect written{dst.width, dst.height, 0, 0};
    for (int y = top; y < bottom; ++y) {
        double from = 0, to = 0;
        s.columns(y, reach, from, to);
        const int left = std::max(0, int(std::floor(from)));
        const int right = std::min(dst.width, int(std::ceil(to)));
        std::uint8_t* row = dst.row(y);
        for (int x = left; x < right; ++x) {
            const double d = s.distance(x + 0.5, y + 0.5);
            const double c = bandCoverage(d, core);
            const double h = bandCoverage(d, halo);
            const double alpha = style.strength * (c + h * style.haloAlpha * (1.0 - c));
            const auto a = unsigned(std::lround(alpha * 255.0));
            if (a == 0)
                continue;
            // Premultiplied as the decoded images are: (value * alpha) >> 8 below full alpha.
            const auto premultiply = [a](unsigned v) { return std::uint8_t(a < 255 ? (v * a) >> 8 : v); };
            std::uint8_t* p = row + std::size_t(x) * 4;
            p[0] = premultiply(style.blue);
            p[1] = premultiply(style.green);
            p[2] = premultiply(style.red);
            p[3] = std::uint8_t(a);
            written.left = std::min(written.left, x);
            written.right = std::max(written.right, x + 1);
            written.top = std::min(written.top, y);
            written.bottom = std::max(written.bottom, y + 1);
        }
    }
    if (written.empty())
        return {};
    return written;
}

} // namespace skin
