#include "toolkit/NeedleImage.h"

#include <atomic>
#include <cstring>

namespace toolkit {

namespace {
std::atomic<std::size_t> bytesAlive{0};
}

NeedleImage::NeedleImage(const skin::NeedleStrip& needle, double scale, int32_t w, int32_t h)
    : strip(needle), factor(scale), width(w), height(h) {
    if (width > 0 && height > 0) {
        bitmap = platform::createDib32(width, height, &bits);
    }
    if (bitmap && bits) {
        bytesAlive.fetch_add(std::size_t(width) * std::size_t(height) * 4, std::memory_order_relaxed);
    } else {
        platform::deleteObject(bitmap);
        bitmap = nullptr;
        bits = nullptr;
    }
}

NeedleImage::~NeedleImage() {
    if (bitmap) {
        bytesAlive.fetch_sub(std::size_t(width) * std::size_t(height) * 4, std::memory_order_relaxed);
    }
    platform::deleteObject(bitmap);
}

std::size_t NeedleImage::liveBytes() { return bytesAlive.load(std::memory_order_relaxed); }

platform::Object NeedleImage::frame(int32_t n) {
    if (!bitmap || n == shown) {
        return bitmap;
    }
    // The pixels are about to change: drawing still reading them must be done first.
    platform::flushDrawing();
    // The bitmap is stored bottom-up: the view starts at its top row and steps backwards.
    const std::ptrdiff_t stride = std::ptrdiff_t(width) * 4;
    const skin::MutablePixelView view{bits + (height - 1) * stride, width, height, -stride};
    for (int32_t y = written.top; y < written.bottom; ++y) {
        std::memset(view.row(y) + std::ptrdiff_t(written.left) * 4, 0,
                    std::size_t(written.right - written.left) * 4);
    }
    written = skin::drawNeedle(strip.geometry, strip.style, n, factor, view);
    shown = n;
    return bitmap;
}

} // namespace toolkit
