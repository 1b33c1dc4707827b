// Single-line text with FreeType, in faces the build compiled into the module (EmbeddedFonts.h),
// so that text looks the same on every machine whatever fonts it has installed. The module's own
// font mapper stands in for the platform's: the label's handwriting face "jr!hand" (and any other
// fixed-pitch request, the label's properties) gets the embedded handwriting face; every other
// face, "Arial" and "Symbol" of the font table among them, gets Liberation Sans, the face with
// Arial's metrics, from its bold file for weights from 600. Styles the files lack are drawn
// synthetically.
#include "platform/software/EmbeddedFonts.h"
#include "platform/Lasting.h"
#include "platform/software/SoftwareObjects.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

namespace platform {

struct FontFace {
    FT_Face face = nullptr;
    bool boldFile = false;   // the file itself is bold
    bool italicFile = false; // the file itself is slanted
};

namespace {

enum FaceIndex { kSans, kSansBold, kHand, kFaceCount };
constexpr const char* kFaceNames[kFaceCount] = {"sans", "sans-bold", "hand"};

struct FaceCache {
    FT_Library library = nullptr;
    std::array<FontFace, kFaceCount> faces{};
    std::array<bool, kFaceCount> loaded{};
    std::mutex mutex;

    FaceCache() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FaceCache() {
        for (FontFace& f : faces)
            if (f.face) FT_Done_Face(f.face);
        if (library) FT_Done_FreeType(library);
    }
};

constinit Lasting<FaceCache> faceCache;

FaceCache& cache() { return faceCache.get(); }

// The embedded face of that index, opened at its first use; a face without glyphs (null) when the
// table lacks it or FreeType refuses it.
FontFace* loadFace(FaceCache& c, FaceIndex index) {
    FontFace& result = c.faces[index];
    if (c.loaded[index]) return &result;
    c.loaded[index] = true;
    if (!c.library) return &result;
    for (std::size_t i = 0; i < software::kEmbeddedFontCount; ++i) {
        const software::EmbeddedFont& font = software::kEmbeddedFonts[i];
        if (std::strcmp(font.name, kFaceNames[index]) != 0) continue;
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(c.library, font.data, FT_Long(font.size), 0, &face) == 0) {
            result.face = face;
            result.boldFile = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
            result.italicFile = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        }
        break;
    }
    return &result;
}

bool sameFaceName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const char ca = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
        const char cb = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
        if (ca != cb) return false;
    }
    return *a == *b;
}

// Windows-1252 bytes to Unicode: 0x80..0x9F hold typographic characters, the rest is Latin-1.
unsigned toUnicode(unsigned char c) {
    static const unsigned short high[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c;
}

inline uint32_t blendChannel(uint32_t text, uint32_t dst, uint32_t coverage) {
    return (text * coverage + dst * (255 - coverage) + 127) / 255;
}

} // namespace

namespace software {

FontFace* findFace(const char* family, int weight, bool /*italic*/, bool /*decorative*/,
                   bool fixedPitch) {
    FaceCache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (fixedPitch || sameFaceName(family ? family : "", "jr!hand")) return loadFace(c, kHand);
    return loadFace(c, weight >= 600 ? kSansBold : kSans);
}

void renderText(SurfaceObject& s, const FontObject& font, const char* text, const IRect& rect,
                TextAlign align, double scale) {
    FontFace* ff = font.face;
    std::lock_guard<std::mutex> lock(cache().mutex);
    const int pixelHeight = scale == 1.0 ? font.pixelHeight : int(std::lround(font.pixelHeight * scale));
    int ascent = pixelHeight, descent = pixelHeight / 4;
    FT_Face face = ff ? ff->face : nullptr;
    if (face) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1, pixelHeight)));
        ascent = int((face->size->metrics.ascender + 32) >> 6);
        descent = int((-face->size->metrics.descender + 32) >> 6);
    }
    const FT_Int32 loadFlags = FT_LOAD_DEFAULT;
    // Synthetic bold thickens by one editor pixel.
    const int emboldenPixels = font.syntheticBold ? std::max(1, int(std::lround(scale))) : 0;

    // Width of the line: the sum of the glyph advances.
    int width = 0;
    for (const char* p = text; *p; ++p) {
        if (face && FT_Load_Char(face, toUnicode(static_cast<unsigned char>(*p)), loadFlags) == 0)
            width += int((face->glyph->advance.x + 32) >> 6) + emboldenPixels;
    }
    const int lineHeight = ascent + descent;
    int x = rect.left;
    if (align == TextAlign::Center) x = rect.left + (rect.width() - width) / 2;
    else if (align == TextAlign::Right) x = rect.right - width;
    const int top = rect.top + (rect.height() - lineHeight) / 2;
    const int baseline = top + ascent;

    // The text is cut off at the rectangle's edges and the surface's clip.
    IRect area = s.drawable();
    area.left = std::max(area.left, rect.left);
    area.top = std::max(area.top, rect.top);
    area.right = std::min(area.right, rect.right);
    area.bottom = std::min(area.bottom, rect.bottom);
    if (area.right <= area.left || area.bottom <= area.top) return;

    // An opaque cell is cut off like its glyphs.
    if (!s.transparentText) {
        const IRect cell{std::max(x, area.left), std::max(top, area.top),
                         std::min(x + width, area.right), std::min(top + lineHeight, area.bottom)};
        if (cell.right > cell.left && cell.bottom > cell.top)
            fillPixels(s, cell, toPixel(s.textBackground));
    }

    const uint32_t color = toPixel(s.textColor);
    const uint32_t tr = (color >> 16) & 0xFF, tg = (color >> 8) & 0xFF, tb = color & 0xFF;
    auto plot = [&](int px, int py, uint32_t coverage) {
        if (px < area.left || px >= area.right || py < area.top || py >= area.bottom) return;
        if (coverage == 0) return;
        uint32_t& d = s.target->row(py)[px];
        d = 0xFF000000u | (blendChannel(tr, (d >> 16) & 0xFF, coverage) << 16) |
            (blendChannel(tg, (d >> 8) & 0xFF, coverage) << 8) |
            blendChannel(tb, d & 0xFF, coverage);
    };

    int penX = x;
    for (const char* p = text; *p && face; ++p) {
        if (FT_Load_Char(face, toUnicode(static_cast<unsigned char>(*p)), loadFlags | FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        const int originX = penX + g->bitmap_left, originY = baseline - g->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            const int py = originY + int(row);
            const int slant = font.syntheticItalic ? (baseline - py) / 4 : 0;
            const unsigned char* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                uint32_t coverage = 0;
                if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) coverage = src[col];
                else if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                    coverage = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
                for (int b = 0; b <= emboldenPixels; ++b)
                    plot(originX + int(col) + slant + b, py, coverage);
            }
        }
        penX += int((g->advance.x + 32) >> 6) + emboldenPixels;
    }
    if (font.underline) {
        const int underlineY = baseline + std::max(1, descent / 2);
        for (int px = x; px < x + width; ++px) plot(px, underlineY, 255);
    }
}

int textWidth(const FontObject& font, const char* text) {
    FT_Face face = font.face ? font.face->face : nullptr;
    if (!face || !text) return 0;
    std::lock_guard<std::mutex> lock(cache().mutex);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1, font.pixelHeight)));
    int width = 0;
    for (const char* p = text; *p; ++p)
        if (FT_Load_Char(face, toUnicode(static_cast<unsigned char>(*p)), FT_LOAD_DEFAULT) == 0)
            width += int((face->glyph->advance.x + 32) >> 6) + (font.syntheticBold ? 1 : 0);
    return width;
}

} // namespace software

Object createFont(const FontDescription& d) {
    auto* font = new FontObject;
    font->faceName = d.face ? d.face : "";
    font->request = d;
    font->request.face = font->faceName.c_str();
    font->face = software::findFace(d.face, d.weight, d.italic, d.decorative, d.fixedPitch);
    font->pixelHeight = d.pixelHeight > 0 ? d.pixelHeight : (d.pixelHeight < 0 ? -d.pixelHeight : 12);
    font->underline = d.underline;
    if (font->face) {
        font->syntheticBold = d.weight >= 600 && !font->face->boldFile;
        font->syntheticItalic = d.italic && !font->face->italicFile;
    }
    return font;
}

} // namespace platform
