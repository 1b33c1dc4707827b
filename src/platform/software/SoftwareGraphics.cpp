// Software surfaces with GDI's pixel rules.
#include "platform/Graphics.h"
#include "platform/Lasting.h"
#include "platform/software/Displays.h"
#include "platform/software/SoftwareObjects.h"
#include "platform/software/SoftwareWindows.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// What a new surface draws with until others are selected.
struct StockObjects {
    PenObject pen{kPenSolid, 1, 0, true};   // black pen
    BrushObject brush{0xFFFFFF, true};      // white brush
    FontObject font{true};                  // system font
    BitmapObject bitmap{1, 1, false, true}; // a memory surface's first bitmap
};
// Every surface points at these shared defaults, so they must outlive all surfaces; their stock
// flag keeps deleteObject from freeing them.
constinit Lasting<StockObjects> stock;

// Selects only pen, brush and font. The stock bitmap is returned for the caller, because only
// memory surfaces select a bitmap.
StockObjects& selectStockObjects(SurfaceObject& s) {
    StockObjects& objects = stock.get();
    s.pen = &objects.pen;
    s.brush = &objects.brush;
    s.font = &objects.font;
    return objects;
}

// An empty result is clamped so width() and height() are never negative. For example, {0,0,10,10}
// with {20,0,30,10} gives left 20 and right 10, and right is raised to 20, for width 0.
IRect intersect(IRect a, const IRect& b) {
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    if (a.right < a.left) a.right = a.left;
    if (a.bottom < a.top) a.bottom = a.top;
    return a;
}

// Half-open: the right and bottom edges are outside.
bool inside(const IRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Null for null or non-bitmap objects, so a pen or brush passed as a bitmap is rejected by the
// callers.
BitmapObject* asBitmap(Object o) {
    return o && o->kind == ObjectKind::Bitmap ? static_cast<BitmapObject*>(o) : nullptr;
}

void putPixel(SurfaceObject& s, const IRect& area, int x, int y, uint32_t pixel) {
    if (inside(area, x, y)) s.target->row(y)[x] = pixel;
}

// Copies or combines a block; source pixels outside the source are left out. `op` combines one
// row: op(destination, source, count).
template <class RowOp>
void combineBlock(SurfaceObject& dst, int x, int y, int w, int h, const BitmapObject& src, int sx,
                  int sy, RowOp op) {
    // The block is clipped first to the drawable area, then to the source's bounds mapped into
    // destination coordinates. For example, with x=10 and sx=5, a 20-wide source spans destination
    // columns 5..25, so a block over 10..40 keeps 10..25, or 15 pixels. The source column adds the
    // clipped block's offset to sx.
    if (!dst.target || w <= 0 || h <= 0) return;
    IRect area = intersect(dst.drawable(), {x, y, x + w, y + h});
    area = intersect(area, {x - sx, y - sy, x - sx + src.width, y - sy + src.height});
    const int count = area.width();
    if (count <= 0) return;
    for (int dy = area.top; dy < area.bottom; ++dy)
        op(dst.target->row(dy) + area.left, src.row(sy + (dy - y)) + sx + (area.left - x), count);
}

// A per-pixel combination applied to whole rows.
template <class PixelOp> auto perPixel(PixelOp pixelOp) {
    // Captures the pixel operation by value, so the row function can outlive the call that made
    // it.
    return [pixelOp](uint32_t* d, const uint32_t* s, int n) {
        for (int i = 0; i < n; ++i) d[i] = pixelOp(d[i], s[i]);
    };
}

// 4 bytes per 32-bit pixel.
void copyRows(uint32_t* d, const uint32_t* s, int n) { std::memcpy(d, s, size_t(n) * 4); }

// x / 255 rounded down, for x below 65536, on two 16-bit lanes at once.
inline uint32_t div255Lanes(uint32_t t) {
    // Each 16-bit lane holds one channel's product, and the mask keeps each lane's 8-bit quotient.
    // For example, t=65025 (255*255) gives (65025+1+254)>>8 = 255, and t=254 gives 0.
    return ((t + 0x00010001u + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Premultiplied source over: D = S + round(D * (255 - Sa) / 255), per channel.
inline uint32_t sourceOver(uint32_t d, uint32_t s) {
    const uint32_t sa = s >> 24;
    // Opaque and fully transparent sources skip the arithmetic: they replace or keep the
    // destination.
    if (sa == 255) return s;
    if (sa == 0) return d;
    const uint32_t inv = 255 - sa;
    // Red and blue share one word, and alpha and green (shifted down 8) the other. Adding 127 per
    // lane rounds to nearest. For example, a channel of 200 with sa=128 gives inv 127, and
    // (25400+127)/255 = 100, which is added to the source channel.
    const uint32_t rb = div255Lanes((d & 0x00FF00FFu) * inv + 0x007F007Fu);
    const uint32_t ag = div255Lanes(((d >> 8) & 0x00FF00FFu) * inv + 0x007F007Fu);
    const uint32_t outRb = ((s & 0x00FF00FFu) + rb) & 0x00FF00FFu;
    const uint32_t outAg = (((s >> 8) & 0x00FF00FFu) + ag) & 0x00FF00FFu;
    return outRb | (outAg << 8);
}

// A row of source over, in runs: opaque runs are copied, transparent runs skipped.
void sourceOverRow(uint32_t* d, const uint32_t* s, int n) {
    int i = 0;
    while (i < n) {
        const uint32_t alpha = s[i] >> 24;
        int j = i + 1;
        if (alpha == 255) {
            while (j < n && (s[j] >> 24) == 255) ++j;
            std::memcpy(d + i, s + i, size_t(j - i) * 4);
        } else if (alpha == 0) {
            while (j < n && (s[j] >> 24) == 0) ++j;
        } else {
            d[i] = sourceOver(d[i], s[i]);
        }
        i = j;
    }
}

// Rounds to nearest: scale255(200, 128) = (25600+127)/255 = 100.
inline uint32_t scale255(uint32_t value, uint32_t factor) { return (value * factor + 127) / 255; }

} // namespace

// Without a target the area is empty. The clip is already in device pixels, as setClipRect
// converts it.
IRect SurfaceObject::drawable() const {
    if (!target) return {};
    IRect r{0, 0, target->width, target->height};
    return clipSet ? intersect(r, clip) : r;
}

namespace software {
// The table is indexed by the enum value, so its order has to follow ObjectKind's Pen, Brush,
// Font, Bitmap.
void countObject(ObjectKind kind, int change) {
    constexpr Resource kResources[] = {Resource::Pen, Resource::Brush, Resource::Font,
                                       Resource::Bitmap};
    sessionDisplay().counted(kResources[int(kind)], change);
}

// A ColorRef keeps red in its low byte and blue in its third byte. The pixel swaps them and sets
// alpha to 255; for example, 0x000000FF becomes 0xFFFF0000.
uint32_t toPixel(ColorRef c) {
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
// The alpha byte is dropped, so a result never exceeds 0xFFFFFF.
ColorRef toColorRef(uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }
// r is in device pixels and is clipped to the drawable area before filling.
void fillPixels(SurfaceObject& s, IRect r, uint32_t pixel) {
    r = intersect(r, s.drawable());
    for (int y = r.top; y < r.bottom; ++y) std::fill_n(s.target->row(y) + r.left, r.width(), pixel);
}
} // namespace software

using namespace software;

scale::DeviceMap surfaceMap(Surface s) { return s ? s->map : scale::DeviceMap(); }

// The surface draws straight into the window's pixel bitmap. It is registered in the window's list
// so the window can detach it. A dead window or one without pixels yields null.
Surface acquireWindowSurface(Window window) {
    if (!windowIsLive(window) || !window->pixels) return nullptr;
    auto* s = new SurfaceObject;
    s->window = window;
    s->map = window->map;
    s->target = window->pixels.get();
    window->surfaces.push_back(s);
    selectStockObjects(*s);
    return s;
}

void releaseWindowSurface(Window, Surface surface) {
    if (!surface) return;
    // A surface whose window went away was already detached from it.
    if (surface->window) {
        std::erase(surface->window->surfaces, surface);
        software::presentIfHosted(surface->window);
    }
    delete surface;
}

// Draws into the shared 1x1 stock bitmap until a bitmap is selected. The map is copied only from a
// live window, otherwise the default map is kept.
Surface createMemorySurface(Window compatibleWith) {
    auto* s = new SurfaceObject;
    s->memory = true;
    if (windowIsLive(compatibleWith)) s->map = compatibleWith->map;
    BitmapObject& bitmap = selectStockObjects(*s).bitmap;
    s->bitmap = &bitmap;
    s->target = &bitmap;
    return s;
}

// Selected objects are not deleted with the surface; they are freed through deleteObject.
void deleteMemorySurface(Surface surface) { delete surface; }

// Width and height are editor units, converted to device pixels through the window's map; the
// bitmap is top-down.
Object createCompatibleBitmap(Window window, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const scale::DeviceMap map = windowIsLive(window) ? window->map : scale::DeviceMap();
    return new BitmapObject(map.toDevice(width), map.toDevice(height), false);
}

Object currentObject(Surface s, ObjectKind kind) {
    if (!s) return nullptr;
    switch (kind) {
    case ObjectKind::Pen: return s->pen;
    case ObjectKind::Brush: return s->brush;
    case ObjectKind::Font: return s->font;
    // Window surfaces report no bitmap, since their target is the window's own.
    case ObjectKind::Bitmap: return s->memory ? s->bitmap : nullptr;
    }
    return nullptr;
}

// Returns the object it replaced so the caller can select it back. A bitmap also retargets
// drawing, and is refused on window surfaces with nothing changed.
Object selectObject(Surface s, Object o) {
    if (!s || !o) return nullptr;
    GraphicsObject* previous = nullptr;
    switch (o->kind) {
    case ObjectKind::Pen: previous = s->pen; s->pen = o; break;
    case ObjectKind::Brush: previous = s->brush; s->brush = o; break;
    case ObjectKind::Font: previous = s->font; s->font = o; break;
    case ObjectKind::Bitmap:
        if (!s->memory) return nullptr;
        previous = s->bitmap;
        s->bitmap = o;
        s->target = static_cast<BitmapObject*>(o);
        break;
    }
    return previous;
}

// Stock objects are skipped, so the shared defaults survive.
void deleteObject(Object o) {
    if (o && !o->stock) delete o;
}

Object createPen(int style, int width, ColorRef color) { return new PenObject(style, width, color); }

Object createSolidBrush(ColorRef color) {
    // Null when the session's display does not allow another brush.
    return sessionDisplay().allows(Resource::Brush) ? new BrushObject(color) : nullptr;
}

void setTextTransparent(Surface s, bool transparent) {
    if (s) s->transparentText = transparent;
}
void setTextBackground(Surface s, ColorRef color) {
    if (s) s->textBackground = color;
}
ColorRef setTextColor(Surface s, ColorRef color) {
    if (!s) return 0;
    // Both setters return the previous color; a null surface gives 0.
    return std::exchange(s->textColor, color);
}
ColorRef setTextBackgroundColor(Surface s, ColorRef color) {
    if (!s) return 0;
    return std::exchange(s->textBackground, color);
}
// Each blit names its own combination, so there is no mode to keep.
void setCopyMode(Surface) {}

void setClipRect(Surface s, const IRect& rect) {
    if (!s) return;
    s->clipSet = true;
    // Replaces any earlier clip rather than narrowing it, and stores it in device pixels.
    s->clip = toDevice(s->map, rect);
}

void fillRect(Surface s, const IRect& rect, Object brush) {
    if (!s || !s->target || !brush || brush->kind != ObjectKind::Brush) return;
    fillPixels(*s, toDevice(s->map, rect), toPixel(static_cast<BrushObject*>(brush)->color));
}

void moveTo(Surface s, int x, int y) {
    if (!s) return;
    s->currentX = x;
    s->currentY = y;
}

// The current position moves even when nothing is drawn, so the next lineTo starts from the new
// point.
void lineTo(Surface s, int x, int y) {
    if (!s) return;
    const int x0 = s->currentX, y0 = s->currentY;
    s->currentX = x;
    s->currentY = y;
    auto* pen = static_cast<PenObject*>(s->pen);
    if (!s->target || !pen || pen->style == kPenNull) return;
    const uint32_t pixel = toPixel(pen->color);
    const IRect area = s->drawable();
    // At a scale each pixel of the line covers the device pixels of its editor pixel.
    const bool scaled = !s->map.identity();
    auto plot = [&](int px, int py) {
        if (scaled) fillPixels(*s, toDevice(s->map, {px, py, px + 1, py + 1}), pixel);
        else putPixel(*s, area, px, py, pixel);
    };
    // Bresenham from (x0, y0) towards (x, y), leaving out the end point.
    const int dx = std::abs(x - x0), dy = std::abs(y - y0);
    // From (0,0) to (4,2): dx=4 and dy=2, so x steps each column and the plotted points are (0,0),
    // (1,0), (2,1), (3,1). A zero-length line plots nothing.
    const int stepX = x0 < x ? 1 : -1, stepY = y0 < y ? 1 : -1;
    int px = x0, py = y0;
    // The longer axis steps every pixel; the error term decides when the shorter axis steps.
    if (dx >= dy) {
        int error = 2 * dy - dx;
        for (int i = 0; i < dx; ++i) {
            plot(px, py);
            if (error > 0) {
                py += stepY;
                error -= 2 * dx;
            }
            error += 2 * dy;
            px += stepX;
        }
    } else {
        int error = 2 * dx - dy;
        for (int i = 0; i < dy; ++i) {
            plot(px, py);
            if (error > 0) {
                px += stepX;
                error -= 2 * dy;
            }
            error += 2 * dx;
            py += stepY;
        }
    }
}

void drawText(Surface s, const char* text, const IRect& rect, TextAlign align) {
    if (!s || !s->target || !text || !s->font) return;
    // The rectangle is mapped to device pixels, and the map's factor is passed along for the glyph
    // size.
    renderText(*s, *static_cast<FontObject*>(s->font), text, toDevice(s->map, rect), align,
               s->map.factor());
}

void blit(Surface dst, int x, int y, int w, int h, Surface src, int sx, int sy, RasterOp op) {
    if (!dst || !src || !src->target) return;
    // The block covers the destination's device pixels; the source point is the source's.
    const IRect d = toDevice(dst->map, {x, y, x + w, y + h});
    x = d.left;
    y = d.top;
    w = d.width();
    h = d.height();
    // The source point goes through the source's own map, since the two surfaces may have
    // different scales.
    sx = src->map.toDevice(sx);
    sy = src->map.toDevice(sy);
    switch (op) {
    case RasterOp::Copy:
        combineBlock(*dst, x, y, w, h, *src->target, sx, sy, copyRows);
        break;
    // Xor and And force alpha to 255, so the result stays opaque.
    case RasterOp::Xor:
        combineBlock(*dst, x, y, w, h, *src->target, sx, sy,
                     perPixel([](uint32_t d, uint32_t s) { return (d ^ s) | 0xFF000000u; }));
        break;
    case RasterOp::And:
        combineBlock(*dst, x, y, w, h, *src->target, sx, sy,
                     perPixel([](uint32_t d, uint32_t s) { return (d & s) | 0xFF000000u; }));
        break;
    }
}

ColorRef getPixel(Surface s, int x, int y) {
    // 0xFFFFFFFF marks a miss; toColorRef keeps only 24 bits, so no real pixel returns it.
    if (!s) return 0xFFFFFFFFu;
    x = s->map.toDevice(x);
    y = s->map.toDevice(y);
    if (!s->target || !inside(s->drawable(), x, y)) return 0xFFFFFFFFu;
    return toColorRef(s->target->row(y)[x]);
}

Object createDib32(int width, int height, uint8_t** bits) {
    if (width <= 0 || height <= 0) return nullptr;
    // A bottom-up bitmap in pixel units, with no map applied. *bits points into the pixel vector
    // and stays valid only until the bitmap is resized or deleted.
    auto* bitmap = new BitmapObject(width, height, true);
    if (bits) *bits = reinterpret_cast<uint8_t*>(bitmap->pixels.data());
    return bitmap;
}

void flushDrawing() {} // drawing is done when its call returns

Object loadBitmapResource(int) { return nullptr; } // no platform bitmap resources here

// Non-bitmaps return false and leave width and height untouched.
bool bitmapSize(Object o, int& width, int& height) {
    BitmapObject* b = asBitmap(o);
    if (!b) return false;
    width = b->width;
    height = b->height;
    return true;
}

// The image library is part of the renderer: blends and keyed copies work while a frame holds it.
namespace {
std::atomic<int> libraryHolders{0}; // frames may be built on several threads
// Only the token's address matters, as a non-null handle.
char libraryToken;
} // namespace

void* loadImageLibrary() {
    ++libraryHolders;
    return &libraryToken;
}
void freeImageLibrary(void* library) {
    if (!library) return;
    int held = libraryHolders.load();
    // On failure compare_exchange_weak reloads held. The loop stops at zero, so an extra free
    // never makes the count negative.
    while (held > 0 && !libraryHolders.compare_exchange_weak(held, held - 1)) {
    }
}
// True while any frame holds the library.
bool alphaBlendAvailable() { return libraryHolders > 0; }
bool transparentBltAvailable() { return libraryHolders > 0; }

namespace {

// A bitmap's block drawn at the device pixels of (x, y, w, h) in the surface's coordinates:
// op(surface, device x, device y, device width, device height).
template <class Op> void atDevice(Surface dst, int x, int y, int w, int h, Op op) {
    // The block is converted to device pixels; the source point is passed on unchanged by the
    // callers.
    if (!dst) return;
    const IRect d = toDevice(dst->map, {x, y, x + w, y + h});
    op(*dst, d.left, d.top, d.width(), d.height());
}

void blendBlock(SurfaceObject& dst, int x, int y, int w, int h, const BitmapObject& b, int sx, int sy,
                uint8_t alpha, bool perPixelAlpha) {
    const uint32_t a = alpha;
    // Three cases. With per-pixel alpha at full strength it is plain source-over. With a lower
    // constant alpha, every source channel, including alpha, is first scaled by it: a source alpha
    // of 255 at a=128 gives sa=128 and inv=127. Without per-pixel alpha, each channel mixes a
    // parts source with 255-a parts destination: at a=64, a source of 255 over 0 gives 64.
    if (perPixelAlpha && a == 255) {
        combineBlock(dst, x, y, w, h, b, sx, sy, sourceOverRow);
    } else if (perPixelAlpha) {
        combineBlock(dst, x, y, w, h, b, sx, sy, perPixel([a](uint32_t d, uint32_t s) {
            const uint32_t sa = scale255(s >> 24, a);
            const uint32_t inv = 255 - sa;
            uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8)
                out |= ((scale255((s >> shift) & 0xFF, a) + scale255((d >> shift) & 0xFF, inv)) &
                        0xFF)
                       << shift;
            return out | (((sa + scale255(d >> 24, inv)) & 0xFF) << 24);
        }));
    } else {
        combineBlock(dst, x, y, w, h, b, sx, sy, perPixel([a](uint32_t d, uint32_t s) {
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t sv = (s >> shift) & 0xFF, dv = (d >> shift) & 0xFF;
                out |= ((sv * a + dv * (255 - a) + 127) / 255) << shift;
            }
            return out;
        }));
    }
}

} // namespace

void drawBitmapCopy(Surface dst, int x, int y, int w, int h, Object bitmap, int sx, int sy) {
    BitmapObject* b = asBitmap(bitmap);
    if (!b) return;
    atDevice(dst, x, y, w, h, [&](SurfaceObject& s, int dx, int dy, int dw, int dh) {
        combineBlock(s, dx, dy, dw, dh, *b, sx, sy, copyRows);
    });
}

void drawBitmapBlended(Surface dst, int x, int y, int w, int h, Object bitmap, int sx, int sy,
                       uint8_t alpha, bool perPixelAlpha) {
    BitmapObject* b = asBitmap(bitmap);
    // Alpha 0 draws nothing, and nothing is drawn unless a frame holds the image library.
    if (!b || !alphaBlendAvailable() || alpha == 0) return;
    atDevice(dst, x, y, w, h, [&](SurfaceObject& s, int dx, int dy, int dw, int dh) {
        blendBlock(s, dx, dy, dw, dh, *b, sx, sy, alpha, perPixelAlpha);
    });
}

void drawBitmapPartBlended(Surface dst, const IRect& dest, Object bitmap, const IRect& source,
                           uint8_t alpha, bool perPixelAlpha) {
    BitmapObject* b = asBitmap(bitmap);
    if (!b || !alphaBlendAvailable() || alpha == 0) return;
    atDevice(dst, dest.left, dest.top, dest.width(), dest.height(),
             [&](SurfaceObject& s, int dx, int dy, int dw, int dh) {
                 // The block is capped at the source's size, so nothing is stretched: 100 device
                 // columns over a 40-wide source copy 40.
                 blendBlock(s, dx, dy, std::min(dw, source.width()), std::min(dh, source.height()),
                            *b, source.left, source.top, alpha, perPixelAlpha);
             });
}

void drawBitmapKeyed(Surface dst, int x, int y, int w, int h, Object bitmap, int sx, int sy,
                     ColorRef key) {
    BitmapObject* b = asBitmap(bitmap);
    if (!b) return;
    // The key is compared on RGB only, and matching source pixels leave the destination as it was.
    const uint32_t keyPixel = toPixel(key) & 0xFFFFFF;
    atDevice(dst, x, y, w, h, [&](SurfaceObject& s, int dx, int dy, int dw, int dh) {
        combineBlock(s, dx, dy, dw, dh, *b, sx, sy, perPixel([keyPixel](uint32_t d, uint32_t p) {
                         return (p & 0xFFFFFF) == keyPixel ? d : p;
                     }));
    });
}

} // namespace platform
