// The text field drawn over the picture of the window it lies in, as a system's field window lies
// over the editor's.
#include "platform/software/SoftwareFields.h"
#include "platform/software/SoftwareObjects.h"

#include <algorithm>
#include <string>

namespace platform::software {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr ColorRef kHighlight = 0xD77800; // the selection: red 0, green 120, blue 215

IRect intersect(const IRect& a, const IRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

} // namespace

void paintField(Window field, std::vector<uint32_t>& pixels, int32_t width, int32_t height,
                int32_t originX, int32_t originY) {
    FieldState info;
    if (!fieldState(field, info)) return;
    if (pixels.size() != size_t(width) * size_t(height)) return;
    const IRect box{info.screenRect.left - originX, info.screenRect.top - originY,
                    info.screenRect.right - originX, info.screenRect.bottom - originY};
    if (intersect(box, {0, 0, width, height}).width() <= 0) return;

    // The window's pixels, borrowed for the time of the drawing (not counted as an object).
    BitmapObject target(0, 0, false, true);
    target.width = width;
    target.height = height;
    target.pixels.swap(pixels);
    SurfaceObject surface;
    surface.target = &target;
    surface.clipSet = true;
    surface.clip = box;
    surface.transparentText = true;
    fillPixels(surface, box, toPixel(kWhite));

    const auto* font = info.font && info.font->kind == ObjectKind::Font
                           ? static_cast<const FontObject*>(info.font)
                           : nullptr;
    if (font) {
        const std::string text = info.text ? info.text : "";
        const int length = int(text.size());
        const int a = std::clamp(std::min(info.selectionStart, info.selectionEnd), 0, length);
        const int b = std::clamp(std::max(info.selectionStart, info.selectionEnd), 0, length);
        const int caret = std::clamp(info.selectionEnd, 0, length);
        auto widthTo = [&](int count) {
            return textWidth(*font, text.substr(0, size_t(count)).c_str());
        };
        const int textWidth = widthTo(length);
        int x = box.left;
        if (textWidth > box.width()) {
            // Scrolled so that the caret stays in view, as a field with auto-scrolling does.
            x = box.left - std::max(0, widthTo(caret) - box.width() + 2);
        } else if (info.align == TextAlign::Center) {
            x = box.left + (box.width() - textWidth) / 2;
        } else if (info.align == TextAlign::Right) {
            x = box.right - textWidth;
        }
        const IRect line{x, box.top, x + textWidth + 1, box.bottom};
        surface.textColor = kBlack;
        renderText(surface, *font, text.c_str(), line, TextAlign::Left);
        if (a != b) { // selected characters: white on the highlight
            const IRect selection{x + widthTo(a), box.top + 1, x + widthTo(b), box.bottom - 1};
            surface.clip = intersect(box, selection);
            fillPixels(surface, selection, toPixel(kHighlight));
            surface.textColor = kWhite;
            renderText(surface, *font, text.c_str(), line, TextAlign::Left);
        } else {
            const int caretX = std::clamp(x + widthTo(caret), box.left, box.right - 1);
            fillPixels(surface, {caretX, box.top + 2, caretX + 1, box.bottom - 2}, toPixel(kBlack));
        }
    }
    target.pixels.swap(pixels);
}

} // namespace platform::software
