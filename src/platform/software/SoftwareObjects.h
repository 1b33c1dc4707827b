// The software objects behind the renderer's graphics handles: pens, brushes, fonts, bitmaps and
// the surfaces that draw into bitmaps.
#pragma once

#include "platform/BlockCache.h"
#include "platform/Graphics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

namespace software {
// Tells the session's display of a graphics object made (+1) or freed (-1).
void countObject(ObjectKind kind, int change);
} // namespace software

struct GraphicsObject {
    explicit GraphicsObject(ObjectKind k, bool isStock = false) : kind(k), stock(isStock) {
        if (!stock) software::countObject(kind, +1);
    }
    virtual ~GraphicsObject() {
        if (!stock) software::countObject(kind, -1);
    }
    GraphicsObject(const GraphicsObject&) = delete;
    GraphicsObject& operator=(const GraphicsObject&) = delete;
    ObjectKind kind;
    bool stock; // shared defaults: never deleted
};

enum PenStyle { kPenSolid = 0, kPenNull = 5 };

struct PenObject : GraphicsObject {
    PenObject(int s, int w, ColorRef c, bool isStock = false)
        : GraphicsObject(ObjectKind::Pen, isStock), style(s), width(w), color(c) {}
    RV_CACHED_ALLOCATION(PenObject)
    int style;
    int width;
    ColorRef color;
};

struct BrushObject : GraphicsObject {
    explicit BrushObject(ColorRef c, bool isStock = false)
        : GraphicsObject(ObjectKind::Brush, isStock), color(c) {}
    RV_CACHED_ALLOCATION(BrushObject)
    ColorRef color;
};

struct FontFace; // a FreeType face shared by all fonts that resolve to the same file
struct FontObject : GraphicsObject {
    FontObject() : GraphicsObject(ObjectKind::Font) {}
    explicit FontObject(bool isStock) : GraphicsObject(ObjectKind::Font, isStock) {}
    RV_CACHED_ALLOCATION(FontObject)
    FontFace* face = nullptr; // null: draws no glyphs
    // What the font was asked for (face points to faceName), as GDI keeps a font's LOGFONT.
    FontDescription request;
    std::string faceName;
    int pixelHeight = 12;
    bool underline = false;
    bool syntheticBold = false;
    bool syntheticItalic = false;
};

// Pixels are 0xAARRGGBB words (bytes blue, green, red, alpha in memory), premultiplied.
struct BitmapObject : GraphicsObject {
    BitmapObject(int w, int h, bool isBottomUp, bool isStock = false)
        : GraphicsObject(ObjectKind::Bitmap, isStock), width(w), height(h), bottomUp(isBottomUp),
          pixels(size_t(w) * size_t(h), 0u) {}
    int width;
    int height;
    bool bottomUp;
    std::vector<uint32_t> pixels;

    // Changes the size in place (surfaces drawing into the bitmap stay valid); pixels cleared.
    void resize(int w, int h) {
        width = w;
        height = h;
        pixels.assign(size_t(w) * size_t(h), 0u);
    }

    uint32_t* row(int y) {
        return pixels.data() + size_t(bottomUp ? height - 1 - y : y) * size_t(width);
    }
    const uint32_t* row(int y) const {
        return pixels.data() + size_t(bottomUp ? height - 1 - y : y) * size_t(width);
    }
};

struct SurfaceObject {
    RV_CACHED_ALLOCATION(SurfaceObject)
    BitmapObject* target = nullptr; // where drawing lands: the selected bitmap or the window's
    WindowObject* window = nullptr; // for a window surface
    bool memory = false;
    GraphicsObject* pen = nullptr;
    GraphicsObject* brush = nullptr;
    GraphicsObject* font = nullptr;
    GraphicsObject* bitmap = nullptr; // selected bitmap of a memory surface
    bool clipSet = false;
    IRect clip{};
    bool transparentText = false;
    ColorRef textBackground = 0xFFFFFF;
    ColorRef textColor = 0;
    int currentX = 0, currentY = 0;

    // The drawable area: the target bounded by the clip.
    IRect drawable() const;
};

namespace software {
uint32_t toPixel(ColorRef color);
ColorRef toColorRef(uint32_t pixel);
void fillPixels(SurfaceObject& s, IRect r, uint32_t pixel);
// Text through FreeType.
FontFace* findFace(const char* family, int weight, bool italic, bool decorative,
                   bool fixedPitch = false);
void renderText(SurfaceObject& s, const FontObject& font, const char* text, const IRect& rect,
                TextAlign align);
// The width renderText gives the line: the sum of the glyph advances.
int textWidth(const FontObject& font, const char* text);
} // namespace software

} // namespace platform
