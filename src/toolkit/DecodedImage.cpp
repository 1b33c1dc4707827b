/*
 * Decodes image bytes with stb_image into a 32-bit platform bitmap, converting each row to
 * premultiplied blue, green, red, alpha and flipping the rows into the bitmap's bottom-up order.
 * It can also wrap a platform bitmap resource, which has no pixel pointer. Process-wide atomic
 * counters track the pixel bytes of live images and the number of successful decodes. The stb
 * buffer is freed on each return from decode.
 */
#include "toolkit/DecodedImage.h"

#include <stb_image.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace toolkit {

namespace {
// Adds the pixelBytes of each live image; resource bitmaps add zero.
std::atomic<std::size_t> bytesAlive{0};
// Counts once stb decoding succeeds, even if the platform bitmap then cannot be made.
std::atomic<long long> decodes{0};

struct StbFree {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};

// One pixel to blue, green, red, alpha with the colour premultiplied: (value * alpha) >> 8 for
// alpha below 255, unchanged at 255.
inline void storePixel(uint8_t* dst, unsigned red, unsigned green, unsigned blue, unsigned alpha) {
    // Worked example: red 200 at alpha 128 gives 200 * 128 >> 8 = 100. Alpha 255 is skipped
    // because 255 * 255 >> 8 is 254, which would dim opaque colours.
    if (alpha < 255) {
        red = (red * alpha) >> 8;
        green = (green * alpha) >> 8;
        blue = (blue * alpha) >> 8;
    }
    dst[0] = uint8_t(blue);
    dst[1] = uint8_t(green);
    dst[2] = uint8_t(red);
    dst[3] = uint8_t(alpha);
}

// A row of decoded samples (rows top to bottom, `channels` bytes a pixel) into the bitmap's
// format. Grey images are widened to colour: one sample gives red, green and blue. The film
// strips are mostly fully transparent or opaque, so those pixels take the short ways.
void convertRow(const unsigned char* src, int channels, uint8_t* dst, int width) {
    switch (channels) {
    case 4:
        for (int x = 0; x < width; ++x, src += 4, dst += 4) {
            const unsigned alpha = src[3];
            // Fully transparent pixels are written as four zero bytes without multiplying.
            if (alpha == 0) {
                std::memset(dst, 0, 4);
            } else {
                storePixel(dst, src[0], src[1], src[2], alpha);
            }
        }
        break;
    case 3:
        for (int x = 0; x < width; ++x, src += 3, dst += 4)
            storePixel(dst, src[0], src[1], src[2], 255);
        break;
    // Grey with alpha: the first sample is the grey, the second the alpha.
    case 2:
        for (int x = 0; x < width; ++x, src += 2, dst += 4)
            storePixel(dst, src[0], src[0], src[0], src[1]);
        break;
    // Any other channel count is read as one grey sample a pixel.
    default:
        for (int x = 0; x < width; ++x, ++src, dst += 4)
            storePixel(dst, src[0], src[0], src[0], 255);
        break;
    }
}
} // namespace

std::size_t DecodedImage::liveBytes() { return bytesAlive.load(std::memory_order_relaxed); }
long long DecodedImage::decodeCount() { return decodes.load(std::memory_order_relaxed); }

DecodedImage::DecodedImage(platform::Object bitmap, const uint8_t* pixels, int32_t width,
                           int32_t height)
    : platformBitmap(bitmap), bits(pixels), w(width), h(height) {
    // Adds w * h * 4 (100 x 50 gives 20000). The destructor subtracts the same amount because
    // bits, w and h never change.
    bytesAlive.fetch_add(pixelBytes(), std::memory_order_relaxed);
}

DecodedImage::~DecodedImage() {
    bytesAlive.fetch_sub(pixelBytes(), std::memory_order_relaxed);
    platform::deleteObject(platformBitmap);
}

std::shared_ptr<const DecodedImage> DecodedImage::decode(const unsigned char* bytes,
                                                         std::size_t size, Failure* failure) {
    // Returns nullptr and writes the reason only when a pointer was given.
    auto fail = [failure](Failure why) {
        if (failure) *failure = why;
        return nullptr;
    };
    // Reset first, so a success leaves none.
    if (failure) *failure = Failure::none;
    // Sizes are capped at INT32_MAX because stb takes the length as an int.
    if (!bytes || size == 0 || size > std::size_t(INT32_MAX)) return fail(Failure::undecodable);
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<unsigned char, StbFree> decoded(
        stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 0));
    if (!decoded || w <= 0 || h <= 0) return fail(Failure::undecodable);
    decodes.fetch_add(1, std::memory_order_relaxed);
    uint8_t* out = nullptr;
    platform::Object bitmap = platform::createDib32(w, h, &out);
    if (!bitmap || !out) {
        // No DecodedImage will own this bitmap, so it is deleted here.
        platform::deleteObject(bitmap);
        return fail(Failure::noPlatformBitmap);
    }
    for (int r = 0; r < h; ++r) {
        const unsigned char* src = decoded.get() + size_t(r) * size_t(w) * size_t(channels);
        // Source row r goes to bitmap row h - 1 - r; with h = 3, source row 0 lands in row 2.
        convertRow(src, channels, out + size_t(h - 1 - r) * size_t(w) * 4, w);
    }
    // The new image owns bitmap; out points into it.
    return std::make_shared<const DecodedImage>(bitmap, out, w, h);
}

std::shared_ptr<const DecodedImage> DecodedImage::fromBitmapResource(int id) {
    platform::Object bitmap = platform::loadBitmapResource(id);
    int width = 0, height = 0;
    // The bitmap is dropped when its size cannot be read. On success, pixels are nullptr, so the
    // byte counter gains nothing.
    if (!bitmap || !platform::bitmapSize(bitmap, width, height)) {
        platform::deleteObject(bitmap);
        return nullptr;
    }
    return std::make_shared<const DecodedImage>(bitmap, nullptr, width, height);
}

} // namespace toolkit
