// The pixels of one image, held in the platform bitmap that draws them. Decoded from PNG bytes:
// 32-bit premultiplied blue, green, red, alpha, rows bottom-up. Or, for a resource without a
// usable PNG, the platform's own bitmap resource of that id, which has no alpha. An image never
// changes once made, so the bitmaps of several editors, on several threads, may draw from one
// (see ImageCache).
#pragma once

#include "platform/Graphics.h"
#include "toolkit/CReferenceCounter.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace toolkit {

class DecodedImage : private LiveCounter<DecodedImage> {
public:
    enum class Failure { none, undecodable, noPlatformBitmap };

    // Decodes PNG bytes (any channel count; grey is widened to colour). Null on failure, with the
    // reason in `failure` when given.
    static std::shared_ptr<const DecodedImage> decode(const unsigned char* bytes, std::size_t size,
                                                      Failure* failure = nullptr);
    // The platform's bitmap resource `id` of this module; null when there is none or its size
    // cannot be read.
    static std::shared_ptr<const DecodedImage> fromBitmapResource(int id);

    // Takes `bitmap` over; `pixels` are the bitmap's own (none for a bitmap resource).
    DecodedImage(platform::Object bitmap, const uint8_t* pixels, int32_t width, int32_t height);
    ~DecodedImage();
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;

    platform::Object bitmap() const { return platformBitmap; }
    // The decoded pixels; none for a bitmap resource.
    const uint8_t* pixels() const { return bits; }
    // A bitmap resource: its pixels carry no usable alpha.
    bool hasNoAlpha() const { return bits == nullptr; }
    int32_t width() const { return w; }
    int32_t height() const { return h; }

    // Process-wide figures: images alive, their decoded pixel bytes, and successful decodes so
    // far.
    static int liveCount() { return LiveCounter<DecodedImage>::live(); }
    static std::size_t liveBytes();
    static long long decodeCount();

private:
    std::size_t pixelBytes() const { return bits ? std::size_t(w) * std::size_t(h) * 4 : 0; }

    platform::Object platformBitmap;
    const uint8_t* bits;
    int32_t w, h;
};

} // namespace toolkit
