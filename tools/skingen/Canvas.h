// A cairo drawing surface and the images it produces.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace skingen {

// Straight (not premultiplied) 8-bit RGBA, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint8_t alphaAt(int x, int y) const { return rgba[(std::size_t(y) * width + x) * 4 + 3]; }
};

// An ARGB32 surface with its drawing context; everything skingen draws goes through one. The
// drawing is described in the editor's own pixels; at a scale other than 1 the surface has
// width x scale by height x scale pixels (rounded) and the context maps every coordinate onto it.
class Canvas {
public:
    Canvas(int width, int height, double scale = 1.0);
    // A film strip of frames stacked from top to bottom, each frameHeight pixels high; draw frame
    // n at frameTop(n, frameHeight, scale).
    static Canvas strip(int width, int frameHeight, int frames, double scale);

    cairo_t* cr() const { return context_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    double scale() const { return scale_; }

    // The pixels drawn so far, un-premultiplied.
    Image image() const;

private:
    struct Pixels {
        int width, height;
    };
    Canvas(Pixels pixels, double scale);

    int width_;
    int height_;
    double scale_;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_;
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context_;
};

// Pixels at a scale: a length of the editor's pixels on a surface drawn at scale, rounded.
int scaledLength(int length, double scale);

// Where frame n of a film strip whose frames are frameHeight pixels high begins, in the editor's
// pixels, when the strip is drawn at scale: every frame then fills a whole number of rows, the
// rounded scaled frame height, so that a frame never shares a row with its neighbour.
double frameTop(int n, int frameHeight, double scale);

struct Rgb {
    double r, g, b;
};

// Colours given as 8-bit components.
constexpr Rgb rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

inline void setColour(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Deterministic pseudo-random numbers for textures: the same seed gives the same picture.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Uniform in [0, 1).
    double next();
    // Uniform in [lo, hi).
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    std::uint64_t state_;
};

} // namespace skingen
