/*
 * Turns sizes in the editor's pixels into surface pixels, creates the cairo ARGB32 surface and
 * context, and converts what is drawn into straight RGBA images. Both public constructors pass
 * through the private Pixels constructor, which scales the context so that callers keep drawing in
 * editor pixels. A seeded xorshift generator supplies repeatable texture noise.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace skingen {

// Rounds to the nearest whole pixel: 90 at 1.25 is 112.5, which lround makes 113.
int scaledLength(int length, double scale) { return int(std::lround(length * scale)); }

double frameTop(int n, int frameHeight, double scale) {
    // Steps by the rounded frame height, then divides back into editor units: frameHeight 90 at
    // scale 1.25 gives frame 1 at 113 / 1.25 = 90.4, not 90.
    return double(n) * scaledLength(frameHeight, scale) / scale;
}

Canvas::Canvas(int width, int height, double scale)
    : Canvas(Pixels{scaledLength(width, scale), scaledLength(height, scale)}, scale) {}

Canvas Canvas::strip(int width, int frameHeight, int frames, double scale) {
    // The height is frames times the rounded frame height, not the rounded total height, so it
    // matches the spacing that frameTop gives.
    return Canvas(Pixels{scaledLength(width, scale), frames * scaledLength(frameHeight, scale)}, scale);
}

Canvas::Canvas(Pixels pixels, double scale)
    : width_(pixels.width), height_(pixels.height), scale_(scale),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_), cairo_surface_destroy),
      context_(cairo_create(surface_.get()), cairo_destroy) {
    // Both cairo objects are checked because a failed creation reports an error status instead of
    // returning null.
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_status(context_.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a drawing surface");
    cairo_set_antialias(context_.get(), CAIRO_ANTIALIAS_GRAY);
    if (scale != 1.0)
        cairo_scale(context_.get(), scale, scale);
}

Image Canvas::image() const {
    // Pending drawing must reach the surface memory before its bytes are read directly.
    cairo_surface_flush(surface_.get());
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    Image out{width_, height_, std::vector<std::uint8_t>(std::size_t(width_) * height_ * 4)};
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            std::uint32_t px;
            std::memcpy(&px, data + std::size_t(y) * stride + std::size_t(x) * 4, 4);
            // ARGB32 pixels are native-endian 32-bit words with alpha in the top byte, so memcpy
            // into a uint32 reads them in the right order.
            const unsigned a = px >> 24;
            unsigned r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
            if (a == 0) {
                r = g = b = 0;
            } else if (a < 255) {
                // Un-premultiplies with rounding: r 64 at alpha 128 gives (16320 + 64) / 128 =
                // 128.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            std::uint8_t* o = &out.rgba[(std::size_t(y) * width_ + x) * 4];
            // The clamp caps any component that came out above 255.
            o[0] = std::uint8_t(std::min(r, 255u));
            o[1] = std::uint8_t(std::min(g, 255u));
            o[2] = std::uint8_t(std::min(b, 255u));
            o[3] = std::uint8_t(a);
        }
    }
    return out;
}

double Noise::next() {
    // xorshift64*
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The top 53 bits of the multiplied state, divided by 2^53, give a value in [0, 1).
    return double((state_ * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 53);
}

} // namespace skingen
