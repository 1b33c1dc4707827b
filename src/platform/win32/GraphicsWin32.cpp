// GDI, call for call; alpha blending and keyed copies through msimg32.dll looked up at run time.
#include "platform/Graphics.h"
#include "platform/Lasting.h"
#include "platform/Module.h"
#include "platform/win32/Win32Common.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {

using namespace win32;

HINSTANCE win32::instance() {
    if (void* stored = moduleHandle()) return static_cast<HINSTANCE>(stored);
    return GetModuleHandleA(nullptr);
}

namespace {

// The surface's font for one call at the surface's scale: a copy at the scaled height, selected
// for the call's life.
class ScaledFont {
public:
    ScaledFont(HDC surface, const scale::DeviceMap& map) : surface(surface) {
        if (map.identity()) return;
        LOGFONTA font{};
        HGDIOBJ current = GetCurrentObject(surface, OBJ_FONT);
        if (!current || GetObjectA(current, sizeof font, &font) == 0) return;
        font.lfHeight = LONG(std::lround(font.lfHeight * map.factor()));
        font.lfWidth = LONG(std::lround(font.lfWidth * map.factor()));
        scaled = CreateFontIndirectA(&font);
        if (scaled) previous = SelectObject(surface, scaled);
    }
    ~ScaledFont() {
        if (!scaled) return;
        SelectObject(surface, previous);
        DeleteObject(scaled);
    }
    ScaledFont(const ScaledFont&) = delete;
    ScaledFont& operator=(const ScaledFont&) = delete;

private:
    HDC surface;
    HFONT scaled = nullptr;
    HGDIOBJ previous = nullptr;
};

// A line at a scale: each editor pixel GDI's LineTo would set (Bresenham, end point left out)
// fills its device pixels in the pen's colour; the current position moves to the end point.
void scaledLineTo(HDC surface, const scale::DeviceMap& map, int x, int y) {
    POINT at{};
    GetCurrentPositionEx(surface, &at);
    const int x0 = map.toEditor(at.x), y0 = map.toEditor(at.y);
    MoveToEx(surface, map.toDevice(x), map.toDevice(y), nullptr);
    LOGPEN pen{};
    HGDIOBJ current = GetCurrentObject(surface, OBJ_PEN);
    if (!current || GetObjectA(current, sizeof pen, &pen) == 0 || pen.lopnStyle == PS_NULL) return;
    HBRUSH brush = CreateSolidBrush(pen.lopnColor);
    if (!brush) return;
    auto plot = [&](int px, int py) {
        const RECT r{map.toDevice(px), map.toDevice(py), map.toDevice(px + 1), map.toDevice(py + 1)};
        FillRect(surface, &r, brush);
    };
    const int dx = std::abs(x - x0), dy = std::abs(y - y0);
    const int stepX = x0 < x ? 1 : -1, stepY = y0 < y ? 1 : -1;
    int px = x0, py = y0;
    const bool flat = dx >= dy;
    const int along = flat ? dx : dy, across = flat ? dy : dx;
    int error = 2 * across - along;
    for (int i = 0; i < along; ++i) {
        plot(px, py);
        if (error > 0) {
            (flat ? py : px) += flat ? stepY : stepX;
            error -= 2 * along;
        }
        error += 2 * across;
        (flat ? px : py) += flat ? stepX : stepY;
    }
    DeleteObject(brush);
}

} // namespace

Surface acquireWindowSurface(Window w) { return w ? surface(GetDC(hwnd(w))) : nullptr; }

void releaseWindowSurface(Window w, Surface s) {
    if (s) ReleaseDC(hwnd(w), dc(s));
}

Surface createMemorySurface(Window w) {
    HDC source = GetDC(hwnd(w)); // the screen's surface when there is no window
    HDC memory = CreateCompatibleDC(source);
    ReleaseDC(hwnd(w), source);
    if (memory) rememberScale(memory, mapOf(hwnd(w)).factor());
    return surface(memory);
}

void deleteMemorySurface(Surface s) {
    if (!s) return;
    forgetScale(dc(s));
    DeleteDC(dc(s));
}

Object createCompatibleBitmap(Window w, int width, int height) {
    const scale::DeviceMap map = mapOf(hwnd(w));
    HDC source = GetDC(hwnd(w));
    HBITMAP bitmap = CreateCompatibleBitmap(source, map.toDevice(width), map.toDevice(height));
    ReleaseDC(hwnd(w), source);
    return object(bitmap);
}

Object currentObject(Surface s, ObjectKind kind) {
    if (!s) return nullptr;
    UINT type = OBJ_PEN;
    switch (kind) {
    case ObjectKind::Pen: type = OBJ_PEN; break;
    case ObjectKind::Brush: type = OBJ_BRUSH; break;
    case ObjectKind::Font: type = OBJ_FONT; break;
    case ObjectKind::Bitmap: type = OBJ_BITMAP; break;
    }
    return object(GetCurrentObject(dc(s), type));
}

Object selectObject(Surface s, Object o) {
    if (!s || !o) return nullptr;
    return object(SelectObject(dc(s), gdi(o)));
}

void deleteObject(Object o) {
    if (o) DeleteObject(gdi(o));
}

Object createPen(int style, int width, ColorRef color) {
    LOGPEN description{};
    description.lopnStyle = UINT(style);
    description.lopnWidth.x = width;
    description.lopnColor = color;
    return object(CreatePenIndirect(&description));
}

Object createSolidBrush(ColorRef color) {
    LOGBRUSH description{};
    description.lbStyle = BS_SOLID;
    description.lbColor = color;
    return object(CreateBrushIndirect(&description));
}

Object createFont(const FontDescription& d) {
    LOGFONTA font{};
    font.lfHeight = -d.pixelHeight; // character height, not cell height
    font.lfWeight = d.weight;
    font.lfItalic = d.italic ? 1 : 0;
    font.lfUnderline = d.underline ? 1 : 0;
    font.lfStrikeOut = 0;
    font.lfCharSet = d.charSet;
    font.lfOutPrecision = d.outPrecision;
    font.lfClipPrecision = d.clipPrecision;
    font.lfQuality = d.quality;
    if (d.fixedPitch) font.lfPitchAndFamily = FIXED_PITCH | FF_DONTCARE;
    else font.lfPitchAndFamily = d.decorative ? (FF_DECORATIVE | DEFAULT_PITCH)
                                              : (VARIABLE_PITCH | FF_SWISS);
    std::strncpy(font.lfFaceName, d.face ? d.face : "", LF_FACESIZE - 1);
    return object(CreateFontIndirectA(&font));
}

void setTextTransparent(Surface s, bool transparent) {
    if (s) SetBkMode(dc(s), transparent ? TRANSPARENT : OPAQUE);
}

void setTextBackground(Surface s, ColorRef color) {
    if (s) SetBkColor(dc(s), color);
}

ColorRef setTextColor(Surface s, ColorRef color) { return s ? SetTextColor(dc(s), color) : 0; }
ColorRef setTextBackgroundColor(Surface s, ColorRef color) {
    return s ? SetBkColor(dc(s), color) : 0;
}

void setCopyMode(Surface s) {
    if (s) SetROP2(dc(s), R2_COPYPEN);
}

void setClipRect(Surface s, const IRect& rect) {
    if (!s) return;
    const IRect r = toDevice(mapOfSurface(dc(s)), rect);
    HRGN region = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    SelectClipRgn(dc(s), region);
    DeleteObject(region);
}

void fillRect(Surface s, const IRect& rect, Object brush) {
    if (!s || !brush) return;
    const IRect r = toDevice(mapOfSurface(dc(s)), rect);
    RECT rc{r.left, r.top, r.right, r.bottom};
    FillRect(dc(s), &rc, static_cast<HBRUSH>(gdi(brush)));
}

void moveTo(Surface s, int x, int y) {
    if (!s) return;
    const scale::DeviceMap map = mapOfSurface(dc(s));
    MoveToEx(dc(s), map.toDevice(x), map.toDevice(y), nullptr);
}

void lineTo(Surface s, int x, int y) {
    if (!s) return;
    const scale::DeviceMap map = mapOfSurface(dc(s));
    if (map.identity()) {
        LineTo(dc(s), x, y);
        return;
    }
    scaledLineTo(dc(s), map, x, y);
}

void drawText(Surface s, const char* text, const IRect& rect, TextAlign align) {
    if (!s || !text) return;
    const scale::DeviceMap map = mapOfSurface(dc(s));
    const IRect r = toDevice(map, rect);
    RECT rc{r.left, r.top, r.right, r.bottom};
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    format |= align == TextAlign::Center ? DT_CENTER : align == TextAlign::Right ? DT_RIGHT : DT_LEFT;
    ScaledFont scaled(dc(s), map);
    DrawTextA(dc(s), text, -1, &rc, format);
}

void blit(Surface dst, int x, int y, int w, int h, Surface src, int sx, int sy, RasterOp op) {
    if (!dst || !src) return;
    const DWORD rop = op == RasterOp::Xor ? SRCINVERT : op == RasterOp::And ? SRCAND : SRCCOPY;
    // The block covers the destination's device pixels; the source point is the source's.
    const IRect d = toDevice(mapOfSurface(dc(dst)), {x, y, x + w, y + h});
    const scale::DeviceMap from = mapOfSurface(dc(src));
    BitBlt(dc(dst), d.left, d.top, d.width(), d.height(), dc(src), from.toDevice(sx),
           from.toDevice(sy), rop);
}

ColorRef getPixel(Surface s, int x, int y) {
    if (!s) return CLR_INVALID;
    const scale::DeviceMap map = mapOfSurface(dc(s));
    return GetPixel(dc(s), map.toDevice(x), map.toDevice(y));
}

void flushDrawing() { GdiFlush(); }

Object createDib32(int width, int height, uint8_t** bits) {
    if (width <= 0 || height <= 0) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // positive: bottom-up rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (bits) *bits = static_cast<uint8_t*>(memory);
    return object(bitmap);
}

Object loadBitmapResource(int id) {
    return object(LoadBitmapA(instance(), MAKEINTRESOURCEA(id)));
}

bool bitmapSize(Object o, int& width, int& height) {
    BITMAP info{};
    if (!o || GetObjectA(gdi(o), sizeof info, &info) == 0) return false;
    width = info.bmWidth;
    height = info.bmHeight;
    return true;
}

namespace {
using AlphaBlendFunction = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int,
                                         BLENDFUNCTION);
using TransparentBltFunction = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int,
                                             UINT);
// Frames may be built and drawn on several threads (one editor per instance).
std::atomic<AlphaBlendFunction> alphaBlendFunction{nullptr};
std::atomic<TransparentBltFunction> transparentBltFunction{nullptr};
std::atomic<int> libraryHolders{0};

// A bitmap can be selected into one device context at a time, and the decoded skin's bitmaps are
// shared by the editors of every instance, which may draw on different threads: selecting,
// drawing and deselecting is one step for the whole process.
// (The locks live as the module's other shared objects do: a mutex of this runtime has a
// destructor, and a host may draw or close an editor after the module's static destruction.)
constinit Lasting<std::mutex> bitmapSelectionLock;
std::mutex& selectionLock() { return bitmapSelectionLock.get(); }

// Selects the bitmap into a memory surface compatible with `target` for one call.
class BitmapSource {
public:
    BitmapSource(HDC target, Object bitmap)
        : selection(selectionLock()), memory(CreateCompatibleDC(target)) {
        if (memory) previous = SelectObject(memory, gdi(bitmap));
    }
    ~BitmapSource() {
        if (memory) {
            SelectObject(memory, previous);
            DeleteDC(memory);
        }
    }
    HDC get() const { return memory; }

private:
    std::lock_guard<std::mutex> selection;
    HDC memory;
    HGDIOBJ previous = nullptr;
};
} // namespace

// A one-bit mask of the block at (sx, sy): bits set where the source's red, green and blue equal
// the key, whatever the fourth byte holds (the platform's own colour-to-monochrome conversion
// compares that byte too on some systems).
static HBITMAP keyMask(HDC sourceDc, Object bitmap, int w, int h, int sx, int sy, ColorRef key) {
    BITMAP info{};
    if (GetObjectA(gdi(bitmap), sizeof info, &info) == 0) return nullptr;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = info.bmWidth;
    format.bmiHeader.biHeight = -info.bmHeight; // top-down
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(size_t(info.bmWidth) * size_t(info.bmHeight));
    // The bitmap is selected into sourceDc; GetDIBits reads it from there.
    HGDIOBJ selected = GetCurrentObject(sourceDc, OBJ_BITMAP);
    HBITMAP placeholder = CreateCompatibleBitmap(sourceDc, 1, 1);
    SelectObject(sourceDc, placeholder);
    const int rows = GetDIBits(sourceDc, static_cast<HBITMAP>(gdi(bitmap)), 0, UINT(info.bmHeight),
                               pixels.data(), &format, DIB_RGB_COLORS);
    SelectObject(sourceDc, selected);
    DeleteObject(placeholder);
    if (rows == 0) return nullptr;
    const uint32_t keyPixel = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
    const int stride = ((w + 15) / 16) * 2; // monochrome rows are padded to 16 bits
    std::vector<uint8_t> bits(size_t(stride) * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        const int row = sy + y;
        for (int x = 0; x < w; ++x) {
            const int column = sx + x;
            if (row < 0 || row >= info.bmHeight || column < 0 || column >= info.bmWidth) continue;
            if ((pixels[size_t(row) * size_t(info.bmWidth) + size_t(column)] & 0xFFFFFF) == keyPixel)
                bits[size_t(y) * size_t(stride) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    }
    return CreateBitmap(w, h, 1, 1, bits.data());
}

// Frames of different threads load and free the library; the count and the functions change
// together.
static constinit Lasting<std::mutex> imageLibraryLock;
static std::mutex& libraryLock() { return imageLibraryLock.get(); }

void* loadImageLibrary() {
    std::lock_guard<std::mutex> guard(libraryLock());
    HMODULE library = LoadLibraryA("msimg32.dll");
    if (!library) return nullptr;
    ++libraryHolders;
    alphaBlendFunction =
        reinterpret_cast<AlphaBlendFunction>(reinterpret_cast<void*>(GetProcAddress(library, "AlphaBlend")));
    transparentBltFunction = reinterpret_cast<TransparentBltFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "TransparentBlt")));
    return library;
}

void freeImageLibrary(void* library) {
    if (!library) return;
    std::lock_guard<std::mutex> guard(libraryLock());
    // The functions stay usable while any frame holds the library.
    if (--libraryHolders <= 0) {
        alphaBlendFunction = nullptr;
        transparentBltFunction = nullptr;
    }
    FreeLibrary(static_cast<HMODULE>(library));
}

bool alphaBlendAvailable() { return alphaBlendFunction != nullptr; }
bool transparentBltAvailable() { return transparentBltFunction != nullptr; }

// The block of a bitmap covers the destination's device pixels; its source is in the bitmap's
// own pixels.
static IRect deviceBlock(Surface dst, int x, int y, int w, int h) {
    return toDevice(mapOfSurface(dc(dst)), {x, y, x + w, y + h});
}

void drawBitmapCopy(Surface dst, int x, int y, int w, int h, Object bitmap, int sx, int sy) {
    if (!dst || !bitmap) return;
    const IRect d = deviceBlock(dst, x, y, w, h);
    BitmapSource source(dc(dst), bitmap);
    BitBlt(dc(dst), d.left, d.top, d.width(), d.height(), source.get(), sx, sy, SRCCOPY);
}

static void blendBlock(Surface dst, const IRect& d, Object bitmap, int sx, int sy, uint8_t alpha,
                       bool perPixelAlpha) {
    const AlphaBlendFunction blendFunction = alphaBlendFunction.load();
    if (!dst || !bitmap || !blendFunction || d.width() <= 0 || d.height() <= 0) return;
    BitmapSource source(dc(dst), bitmap);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, BYTE(perPixelAlpha ? AC_SRC_ALPHA : 0)};
    blendFunction(dc(dst), d.left, d.top, d.width(), d.height(), source.get(), sx, sy, d.width(),
                  d.height(), blend);
}

void drawBitmapBlended(Surface dst, int x, int y, int w, int h, Object bitmap, int sx, int sy,
                       uint8_t alpha, bool perPixelAlpha) {
    if (!dst) return;
    blendBlock(dst, deviceBlock(dst, x, y, w, h), bitmap, sx, sy, alpha, perPixelAlpha);
}

void drawBitmapPartBlended(Surface dst, const IRect& dest, Object bitmap, const IRect& source,
                           uint8_t alpha, bool perPixelAlpha) {
    if (!dst) return;
    IRect d = deviceBlock(dst, dest.left, dest.top, dest.width(), dest.height());
    d.right = d.left + std::min(d.width(), source.width());
    d.bottom = d.top + std::min(d.height(), source.height());
    blendBlock(dst, d, bitmap, source.left, source.top, alpha, perPixelAlpha);
}

void drawBitmapKeyed(Surface dst, int x0, int y0, int w0, int h0, Object bitmap, int sx, int sy,
                     ColorRef key) {
    if (!dst) return;
    const IRect d = deviceBlock(dst, x0, y0, w0, h0);
    const int x = d.left, y = d.top, w = d.width(), h = d.height();
    if (!bitmap || w <= 0 || h <= 0) return;
    BitmapSource source(dc(dst), bitmap);
    if (const TransparentBltFunction keyedCopy = transparentBltFunction.load()) {
        keyedCopy(dc(dst), x, y, w, h, source.get(), sx, sy, w, h, key);
        return;
    }
    // The mask method: key pixels set in a one-bit mask, then xor, and, xor on the destination.
    HBITMAP mask = keyMask(source.get(), bitmap, w, h, sx, sy, key);
    if (!mask) return;
    HDC maskDc = CreateCompatibleDC(dc(dst));
    HGDIOBJ previousMask = SelectObject(maskDc, mask);
    const COLORREF previousText = SetTextColor(dc(dst), RGB(0, 0, 0));
    const COLORREF previousBk = SetBkColor(dc(dst), RGB(255, 255, 255));
    BitBlt(dc(dst), x, y, w, h, source.get(), sx, sy, SRCINVERT);
    BitBlt(dc(dst), x, y, w, h, maskDc, 0, 0, SRCAND);
    BitBlt(dc(dst), x, y, w, h, source.get(), sx, sy, SRCINVERT);
    SetTextColor(dc(dst), previousText);
    SetBkColor(dc(dst), previousBk);
    SelectObject(maskDc, previousMask);
    DeleteDC(maskDc);
    DeleteObject(mask);
}

} // namespace platform
