// The skin at the scales above the editor's own: the stored images of every step, what they show
// compared with the editor's images, and the needle the plug-in draws over them.
#include "platform/Resources.h"
#include "skin/MeterGeometry.h"
#include "skin/NeedleRaster.h"
#include "skin/Resample.h"
#include "skin/ScaledImages.h"
#include "skin/StoredScales.h"
#include "SkinImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

using namespace skintest;
using namespace skin;

namespace {

int scaled(int length, double scale) { return int(std::lround(length * scale)); }

bool isNeedle(const CatalogueEntry& e) { return e.id % 100 == 2 || e.id % 100 == 3; }

// scaled/4101-background-small-200.png for 101-background-small.png at step 4.
std::string scaledFile(const CatalogueEntry& e, int step) {
    const std::string name = std::string(e.file).substr(3, std::strlen(e.file) - 3 - 4);
    return "scaled/" + std::to_string(scaledResourceId(e.id, step)) + name + "-" +
           std::to_string(int(std::lround(scaleOfStep(step) * 100))) + ".png";
}

// Pixels with the colour premultiplied as the plug-in holds them, rows top to bottom.
struct Premultiplied {
    int width = 0, height = 0;
    std::vector<std::uint8_t> px;

    explicit Premultiplied(const Decoded& d) : width(d.width), height(d.height), px(d.rgba) {
        for (std::size_t i = 0; i < px.size(); i += 4)
            if (px[i + 3] < 255)
                for (int c = 0; c < 3; ++c)
                    px[i + c] = std::uint8_t((px[i + c] * px[i + 3]) >> 8);
    }
    Premultiplied(int w, int h) : width(w), height(h), px(std::size_t(w) * h * 4, 0) {}

    PixelView rows(int top, int count) const {
        return {px.data() + std::size_t(top) * width * 4, width, count, std::ptrdiff_t(width) * 4};
    }
    MutablePixelView rows(int top, int count) {
        return {px.data() + std::size_t(top) * width * 4, width, count, std::ptrdiff_t(width) * 4};
    }
};

// A film strip resampled frame by frame to frames of width x frameHeight, as the plug-in does.
Premultiplied resampledFrames(const Premultiplied& strip, int frames, int width, int frameHeight) {
    Premultiplied out(width, frames * frameHeight);
    resampleFrames(strip.rows(0, strip.height), frames, out.rows(0, out.height));
    return out;
}

double psnr(const Premultiplied& a, const Premultiplied& b) {
    double squares = 0;
    for (std::size_t i = 0; i < a.px.size(); ++i)
        squares += (double(a.px[i]) - b.px[i]) * (double(a.px[i]) - b.px[i]);
    return squares == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(a.px.size()) / squares);
}

// Squared difference of a and b moved by (dx, dy), over the pixels that are at least one pixel
// inside both, so that every move compares as many pixels.
double squaredError(const Premultiplied& a, const Premultiplied& b, int dx, int dy) {
    double squares = 0;
    for (int y = 1; y + 1 < a.height; ++y)
        for (int x = 1; x + 1 < a.width; ++x)
            for (int c = 0; c < 4; ++c) {
                const double d = double(a.px[(std::size_t(y) * a.width + x) * 4 + c]) -
                                 b.px[(std::size_t(y + dy) * b.width + x + dx) * 4 + c];
                squares += d * d;
            }
    return squares;
}

// How much fine detail a picture has: squared differences of neighbouring pixels.
double edgeEnergy(const Premultiplied& p) {
    double e = 0;
    for (int y = 0; y + 1 < p.height; ++y)
        for (int x = 0; x + 1 < p.width; ++x)
            for (int c = 0; c < 4; ++c) {
                const double v = p.px[(std::size_t(y) * p.width + x) * 4 + c];
                const double r = p.px[(std::size_t(y) * p.width + x + 1) * 4 + c];
                const double d = p.px[(std::size_t(y + 1) * p.width + x) * 4 + c];
                e += (r - v) * (r - v) + (d - v) * (d - v);
            }
    return e;
}

template <typename Body> void forEachStoredImage(Body body) {
    for (int step = 1; step <= kScaledSteps; ++step)
        for (const CatalogueEntry& e : catalogue())
            if (!isNeedle(e)) {
                SCOPED_TRACE(scaledFile(e, step));
                body(e, step, scaleOfStep(step));
            }
}

} // namespace

TEST(ScaledSkin, EveryImageButTheNeedlesIsInTheModuleAtEveryStep) {
    forEachStoredImage([](const CatalogueEntry& e, int step, double scale) {
        const auto file = readFile(scaledFile(e, step));
        const platform::ResourceBytes res = platform::findPngResource(scaledResourceId(e.id, step));
        ASSERT_TRUE(res);
        ASSERT_EQ(res.size, file.size());
        EXPECT_EQ(std::memcmp(res.data, file.data(), file.size()), 0);
        const Decoded d = decode(file);
        const int frames = e.height / e.frameHeight;
        EXPECT_EQ(d.width, scaled(e.width, scale));
        EXPECT_EQ(d.height, frames * scaled(e.frameHeight, scale)) << "whole rows for every frame";
        EXPECT_EQ(d.channels, e.stored == Stored::PaletteOpaque ? 3 : 4);
    });
    for (int step = 1; step <= kScaledSteps; ++step)
        for (int id : {102, 103, 202, 203})
            EXPECT_FALSE(platform::findPngResource(scaledResourceId(id, step))) << id << " at step " << step;
}

TEST(ScaledSkin, StoredImagesShowTheEditorsImagesInPlaceWithFinerDetail) {
    forEachStoredImage([](const CatalogueEntry& e, int step, double scale) {
        const Premultiplied stored(decodeFile(scaledFile(e, step)));
        const Premultiplied own(decodeFile(e.file));
        const int frames = e.height / e.frameHeight;
        // Brought down to the editor's own size, the picture is the editor's picture (text and
        // lines fall on the pixel grid a little differently at every scale, so the two are not
        // equal; a picture of something else, or frames out of order, scores below 18 dB)...
        const Premultiplied down = resampledFrames(stored, frames, e.width, e.frameHeight);
        EXPECT_GE(psnr(down, own), 18.0);
        // ...in the same place: moved by one pixel in any direction it matches worse. And it is
        // no enlargement of the editor's picture: it has more detail than the editor's image
        // resampled up to the same size. (The invisible size button has nothing to compare.)
        if (e.id % 100 == 7)
            return;
        const double inPlace = squaredError(down, own, 0, 0);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0) {
                    EXPECT_LT(inPlace, squaredError(down, own, dx, dy)) << "moved by " << dx << "," << dy;
                }
        const Premultiplied up = resampledFrames(own, frames, stored.width, stored.height / frames);
        EXPECT_GT(edgeEnergy(stored), 1.05 * edgeEnergy(up)) << "scale " << scale;
    });
}

TEST(ScaledSkin, TransparentPartsStayTransparentAtEveryStep) {
    forEachStoredImage([](const CatalogueEntry& e, int step, double scale) {
        const Decoded d = decodeFile(scaledFile(e, step));
        if (e.id == 107) {
            for (std::size_t i = 3; i < d.rgba.size(); i += 4)
                ASSERT_EQ(d.rgba[i], 0);
        } else if (e.id % 100 == 9) { // the LEDs end two or three columns inside their frames
            const int clear = e.id == 109 ? 2 : 3;
            const int frame = scaled(e.frameHeight, scale);
            for (int y = 0; y < d.height; ++y)
                for (int x = int(std::ceil((e.width - clear) * scale)); x < d.width; ++x)
                    ASSERT_EQ(d.at(x, y)[3], 0) << x << "," << y;
            EXPECT_EQ(d.at(d.width / 2, frame / 2)[3], 255);
            EXPECT_EQ(d.at(d.width / 2, frame + frame / 2)[3], 255);
            EXPECT_EQ(d.at(0, 0)[3], 0);
        } else if (e.id % 100 == 8) { // torn tape: no end column is solid
            EXPECT_EQ(d.at(d.width / 4, d.height / 2)[3], 255);
            for (int x : {0, d.width - 1}) {
                int solid = 0;
                for (int y = 0; y < d.height; ++y)
                    solid += d.at(x, y)[3] == 255;
                EXPECT_LT(solid, d.height) << "column " << x;
            }
        }
    });
}

namespace {

struct Meter {
    MeterGeometry geometry;
    bool large;
    const char* background; // the catalogue's file
    const char* needle;
    const char* hold;
    int left, top;           // of the upper meter, in the editor's pixels
};

const Meter kMeters[] = {
    {smallMeter(), false, "101-background-small.png", "102-needle-small.png", "103-hold-needle-small.png", 30, 53},
    {largeMeter(), true, "201-background-large.png", "202-needle-large.png", "203-hold-needle-large.png", 30, 60},
};

const CatalogueEntry& entry(const char* file) {
    return *std::find_if(catalogue().begin(), catalogue().end(),
                         [&](const CatalogueEntry& e) { return std::strcmp(e.file, file) == 0; });
}

// The needle of one frame drawn by the plug-in over a transparent frame of the scaled size.
Premultiplied drawnNeedle(const Meter& m, bool hold, int frame, double scale) {
    const MeterGeometry& g = m.geometry;
    Premultiplied out(scaled(g.frameWidth, scale), scaled(g.frameHeight, scale));
    drawNeedle(g, needleStyle(g, m.large, hold), frame, scale, out.rows(0, out.height));
    return out;
}

// Searches along the arc of the given radius, around an expected frame, for the frame position
// where weight() is largest, in steps of a twentieth of a frame.
double strongestFrame(const MeterGeometry& g, double radius, double expected,
                      const std::function<double(Point)>& weight) {
    double best = expected, bestWeight = -1;
    for (double f = expected - 2.5; f <= expected + 2.5; f += 0.05) {
        const double w = weight(g.along(f, radius));
        if (w > bestWeight) {
            bestWeight = w;
            best = f;
        }
    }
    return best;
}

} // namespace

TEST(ScaledSkin, TheNeedleDrawnAtEveryStepPointsAtTheMarksPrintedThere) {
    for (const Meter& m : kMeters)
        for (int step = 1; step <= kScaledSteps; ++step) {
            const double scale = scaleOfStep(step);
            SCOPED_TRACE(testing::Message() << m.background << " at " << scale);
            const MeterGeometry& g = m.geometry;
            const ScaleRadii r = scaleRadii(g);
            const Decoded bg = decodeFile(scaledFile(entry(m.background), step));
            // Ink of a printed tick, at a point of the meter in the editor's pixels.
            auto ink = [&](Point p) {
                const double x = (m.left + p.x) * scale, y = (m.top + p.y) * scale;
                return std::abs(bg.sample(x, y, 0) - 226) + std::abs(bg.sample(x, y, 1) - 188) +
                       std::abs(bg.sample(x, y, 2) - 88);
            };
            const double tickRadius = (r.arc + r.band + r.majorTick) / 2;
            const double needleRadius = 100 * g.scale;
            for (std::size_t i = 0; i + 1 < kNeedleFrames.size(); ++i) {
                const int frame = int(kNeedleFrames[i]);
                SCOPED_TRACE(kScaleMarksDb[i]);
                EXPECT_NEAR(strongestFrame(g, tickRadius, frame, ink), frame, 0.35);
                const Premultiplied needle = drawnNeedle(m, false, frame, scale);
                // Bilinear, so that the strongest point lies between pixels where the needle does.
                auto alpha = [&](Point p) {
                    const double fx = p.x * scale - 0.5, fy = p.y * scale - 0.5;
                    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
                    auto at = [&](int x, int y) {
                        x = std::clamp(x, 0, needle.width - 1);
                        y = std::clamp(y, 0, needle.height - 1);
                        return double(needle.px[(std::size_t(y) * needle.width + x) * 4 + 3]);
                    };
                    const double tx = fx - x0, ty = fy - y0;
                    return (at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty) +
                           (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
                };
                EXPECT_NEAR(strongestFrame(g, needleRadius, frame, alpha), frame, 0.35);
            }
        }
}

TEST(ScaledSkin, TheNeedleDrawnAtTheEditorsOwnScaleIsTheNeedleOfTheStrips) {
    for (const Meter& m : kMeters)
        for (bool hold : {false, true}) {
            const char* file = hold ? m.hold : m.needle;
            SCOPED_TRACE(file);
            const Premultiplied strip(decodeFile(file));
            const int frameHeight = m.geometry.frameHeight;
            for (int frame : {0, 21, 42, 65, 84, 109, 129}) {
                Premultiplied stored(strip.width, frameHeight);
                std::copy_n(&strip.px[std::size_t(frame) * frameHeight * strip.width * 4], stored.px.size(),
                            stored.px.begin());
                Premultiplied drawn = drawnNeedle(m, hold, frame, 1.0);
                for (std::size_t i = 0; i < drawn.px.size(); i += 4)
                    std::swap(drawn.px[i], drawn.px[i + 2]); // the strips decode red first
                EXPECT_GE(psnr(drawn, stored), 40.0) << "frame " << frame;
            }
        }
}
