/*
 * Wraps a platform surface with the drawing state the views use. The constructor acquires a window
 * surface if none is given, remembers the surface's current brush, pen and font, and applies an
 * initial state. The destructor selects the remembered objects back, deletes the context's own
 * objects, and releases an acquired surface. Each pen, brush or font setter creates the new
 * object, selects it, and only then deletes the old one. If creation fails, the old object stays
 * in force. Coordinates given in drawing space are moved by drawingOrigin before reaching the
 * surface. The clip rectangle is stored already moved.
 */
#include "toolkit/CDrawContext.h"

#include "platform/Input.h"
#include "toolkit/CFrame.h"
#include "toolkit/MouseState.h"

namespace toolkit {

// Indexed by the font id in setFont; ids outside 0 to 7 fall back to entry 0.
const CStandardFont kStandardFonts[kNumStandardFonts] = {
    {"Arial", 12, false}, {"Arial", 18, false}, {"Arial", 14, false}, {"Arial", 12, false},
    {"Arial", 11, false}, {"Arial", 10, false}, {"Arial", 9, false},  {"Symbol", 13, true},
};

namespace {
// Copies the edges unchanged; callers add the drawing origin first.
platform::IRect toPlatform(const CRect& r) { return {r.left, r.top, r.right, r.bottom}; }
} // namespace

CDrawContext::CDrawContext(CFrame* frame, platform::Surface surface, platform::Window win)
    : systemContext(surface), window(win), ownerFrame(frame) {
    // Without a frame, the clip starts as 0,0 to 1000,1000.
    if (frame) frame->getViewRect(clipRect);
    else clipRect = CRect(0, 0, 1000, 1000);

    // Only a surface acquired here is recorded in acquiredSystemContext, so a surface passed in by
    // the caller is never released by this context.
    if (!systemContext && window) {
        systemContext = platform::acquireWindowSurface(window);
        acquiredSystemContext = systemContext;
    }
    if (systemContext) {
        savedBrush = platform::currentObject(systemContext, platform::ObjectKind::Brush);
        savedPen = platform::currentObject(systemContext, platform::ObjectKind::Pen);
        savedFont = platform::currentObject(systemContext, platform::ObjectKind::Font);
        platform::setTextTransparent(systemContext, true);
    }
    if (window) {
        const platform::IRect r = platform::windowScreenRect(window);
        // Both origins start at the window's top-left corner; containers later shift screenOrigin
        // with offsetOrigins.
        screenOrigin = windowOrigin = CPoint(r.left, r.top);
    }
    // lineStyle, lineWidth, fontId and drawMode start at 1, 0, kNumStandardFonts and 3, none of
    // which equals the value set here. Those setters therefore pass their equality checks and
    // create and select their objects.
    applyInitialState();
}

void CDrawContext::applyInitialState() {
    setFrameColor(kWhiteCColor);
    setLineStyle(kLineSolid);
    setLineWidth(1);
    setFillColor(kBlackCColor);
    setFontColor(kWhiteCColor);
    setFont(0, 0, 0);
    setDrawMode(kCopyMode);
}

CDrawContext::~CDrawContext() {
    if (systemContext) {
        // The saved objects go back into the surface before the context's own are deleted, so none
        // of the deleted objects is still selected there.
        if (savedBrush) platform::selectObject(systemContext, savedBrush);
        if (savedPen) platform::selectObject(systemContext, savedPen);
        if (savedFont) platform::selectObject(systemContext, savedFont);
    }
    platform::deleteObject(fillBrush);
    platform::deleteObject(pen);
    platform::deleteObject(font);
    if (acquiredSystemContext) platform::releaseWindowSurface(window, acquiredSystemContext);
}

void CDrawContext::remakePen() {
    // Built from penStyle, lineWidth and frameColor together, so any one of the three changing
    // needs a new pen.
    platform::Object newPen = platform::createPen(penStyle, lineWidth, frameColor.toPlatform());
    if (!newPen) return;
    if (systemContext) platform::selectObject(systemContext, newPen);
    platform::deleteObject(pen);
    pen = newPen;
}

void CDrawContext::setLineStyle(int32_t style) {
    if (lineStyle == style) return;
    lineStyle = style;
    // Every style maps to the solid pen; only lineStyle records what was asked.
    penStyle = 0; // solid is the only style
    remakePen();
}

void CDrawContext::setLineWidth(int32_t width) {
    if (lineWidth == width) return;
    lineWidth = width;
    remakePen();
}

void CDrawContext::setDrawMode(int32_t mode) {
    (void)mode; // copy is the only mode
    // The mode argument is ignored. setCopyMode reaches the surface once, the first time, from the
    // initial drawMode of 3.
    if (drawMode == kCopyMode) return;
    drawMode = kCopyMode;
    if (systemContext) platform::setCopyMode(systemContext);
}

void CDrawContext::setClipRect(const CRect& rect) {
    CRect moved = rect;
    // Example: with drawingOrigin (10,20), a rect (0,0,50,50) is stored as (10,20,60,70);
    // getClipRect subtracts the origin again.
    moved.offset(drawingOrigin.x, drawingOrigin.y);
    if (moved == clipRect) return;
    clipRect = moved;
    if (systemContext) platform::setClipRect(systemContext, toPlatform(clipRect));
}

CRect& CDrawContext::getClipRect(CRect& rect) const {
    rect = clipRect;
    rect.offset(-drawingOrigin.x, -drawingOrigin.y);
    return rect;
}

void CDrawContext::resetClipRect() {
    CRect whole(0, 0, 1000, 1000);
    if (ownerFrame) ownerFrame->getViewRect(whole);
    // Subtracting the origin here cancels the addition in setClipRect, so the clip becomes the
    // frame's view rect in surface coordinates.
    whole.offset(-drawingOrigin.x, -drawingOrigin.y);
    setClipRect(whole);
}

void CDrawContext::setFrameColor(CColor color) {
    if (color == frameColor) return;
    frameColor = color;
    remakePen();
}

void CDrawContext::setFillColor(CColor color) {
    if (color == fillColor) return;
    fillColor = color;
    // The text background follows the fill colour even when the brush below is refused.
    if (systemContext) platform::setTextBackground(systemContext, color.toPlatform());
    platform::Object brush = platform::createSolidBrush(color.toPlatform());
    if (!brush) return; // refused: the old brush stays in force
    if (systemContext) platform::selectObject(systemContext, brush);
    platform::deleteObject(fillBrush);
    fillBrush = brush;
}

void CDrawContext::setFontColor(CColor color) {
    fontColor = color;
    if (systemContext) platform::setTextColor(systemContext, color.toPlatform());
}

void CDrawContext::setFont(int32_t id, int32_t /*size*/, int32_t style) {
    // The size argument is ignored; the height always comes from the table entry.
    if (id < 0 || id >= kNumStandardFonts) id = 0;
    const CStandardFont& entry = kStandardFonts[id];
    if (fontId == id && fontSize == entry.height && fontStyle == style) return;
    fontStyle = style;
    fontId = id;
    fontSize = entry.height;

    platform::FontDescription description;
    description.face = entry.face;
    description.pixelHeight = entry.height;
    // Font 0 is bold whatever style asks for.
    description.weight = (style & kFontBold) || id == 0 ? 700 : 400;
    description.italic = (style & kFontItalic) != 0;
    description.underline = (style & kFontUnderline) != 0;
    description.decorative = entry.decorative;
    platform::Object newFont = platform::createFont(description);
    // If creation fails, the old font stays selected, but fontId, fontSize and fontStyle already
    // describe the new request.
    if (!newFont) return;
    if (systemContext) platform::selectObject(systemContext, newFont);
    platform::deleteObject(font);
    font = newFont;
}

void CDrawContext::frameRect(const CRect& rect) {
    moveTo(CPoint(rect.left, rect.top));
    // Lines run along right - 1 and bottom - 1, so the outline stays on the last column and row
    // inside the rectangle. The final lineTo closes it at the start point.
    lineTo(CPoint(rect.right - 1, rect.top));
    lineTo(CPoint(rect.right - 1, rect.bottom - 1));
    lineTo(CPoint(rect.left, rect.bottom - 1));
    lineTo(CPoint(rect.left, rect.top));
}

void CDrawContext::fillRect(const CRect& rect) {
    if (!systemContext || !fillBrush) return;
    CRect r = rect;
    r.offset(drawingOrigin.x, drawingOrigin.y);
    // The filled area starts one pixel in from left and top: rect (0,0,10,10) at origin (0,0)
    // fills (1,1,10,10).
    platform::fillRect(systemContext, {r.left + 1, r.top + 1, r.right, r.bottom}, fillBrush);
}

void CDrawContext::moveTo(const CPoint& point) {
    if (systemContext)
        platform::moveTo(systemContext, point.x + drawingOrigin.x, point.y + drawingOrigin.y);
}

void CDrawContext::lineTo(const CPoint& point) {
    if (systemContext)
        platform::lineTo(systemContext, point.x + drawingOrigin.x, point.y + drawingOrigin.y);
}

void CDrawContext::drawText(const char* text, const CRect& rect, bool opaque, int32_t alignment) {
    if (!text || !systemContext) return;
    CRect r = rect;
    r.offset(drawingOrigin.x, drawingOrigin.y);
    // Opacity is set for this call only; afterwards text goes back to transparent, which the
    // constructor also sets.
    platform::setTextTransparent(systemContext, !opaque);
    platform::TextAlign align = platform::TextAlign::Left;
    if (alignment == AlignCenter) align = platform::TextAlign::Center;
    else if (alignment == AlignRight) align = platform::TextAlign::Right;
    else r.left += 1;
    platform::drawText(systemContext, text, toPlatform(r), align);
    platform::setTextTransparent(systemContext, true);
}

CPoint CDrawContext::getPointerLocation() const {
    int32_t x = 0, y = 0;
    platform::cursorPosition(x, y);
    const scale::DeviceMap map = getDeviceMap();
    // The device offset from the window's corner is converted to editor units by the surface's
    // map. Then the containers' offset, screenOrigin minus windowOrigin, which is already in
    // drawing coordinates, is subtracted. With a map that leaves values unchanged, cursor 500,
    // window 100 and screen origin 130 give 400 - 30 = 370.
    return CPoint(map.toEditor(x - windowOrigin.x) - (screenOrigin.x - windowOrigin.x),
                  map.toEditor(y - windowOrigin.y) - (screenOrigin.y - windowOrigin.y));
}

int32_t CDrawContext::readMouseState() {
    const platform::RawMouseState raw = platform::readRawMouseState();
    const bool swapped = platform::mouseButtonsSwapped();
    int32_t state = 0;
    // When the system swaps the buttons, the primary button reports as right and the secondary as
    // left.
    if (raw.primary) state |= swapped ? kRightButton : kLeftButton;
    if (raw.middle) state |= kMiddleButton;
    if (raw.secondary) state |= swapped ? kLeftButton : kRightButton;
    if (raw.shift) state |= kShiftModifier;
    if (raw.control) state |= kControlModifier;
    if (raw.alt) state |= kAltModifier;
    return state;
}

} // namespace toolkit
