// The pixels of one decoded PNG image, held in the platform bitmap that draws them: 32-bit
// premultiplied blue, green, red, alpha, rows bottom-up. An image never changes after decoding, so
// the bitmaps of several editors, on several threads, may draw from one (see ImageCache).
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

    DecodedImage(platform::Object bitmap, const uint8_t* pixels, int32_t width, int32_t height);
    ~DecodedImage();
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;

    platform::Object bitmap() const { return platformBitmap; }
    const uint8_t* pixels() const { return bits; }
    int32_t width() const { return w; }
    int32_t height() const { return h; }
    std::size_t byteCount() const { return std::size_t(w) * std::size_t(h) * 4; }

    // Process-wide figures: images alive, their pixel bytes, and successful decodes so far.
    static int liveCount() { return LiveCounter<DecodedImage>::live(); }
    static std::size_t liveBytes();
    static long long decodeCount();

private:
    platform::Object platformBitmap;
    const uint8_t* bits;
    int32_t w, h;
};

} // namespace toolkit
