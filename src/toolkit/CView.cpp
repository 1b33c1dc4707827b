/*
 * A base view that keeps a view rectangle and a separate mouse rectangle, a shared background
 * bitmap drawn over the view rectangle, and a dirty flag. Most event handlers are empty defaults
 * that report nothing handled. Coordinate conversion and redraw requests climb through parent
 * views to the frame. Drawing clears the dirty flag, and update redraws only while it is set.
 */
#include "toolkit/CView.h"

#include "platform/Input.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"

#include <cstring>

namespace toolkit {

// Passed to the parent's notify in getMouseLocation; a parent answering 1 is treated as a
// container.
const char kMsgCheckIfViewContainer[] = "kMsgCheckIfViewContainer";

// A null on either side gives false without calling strcmp.
bool sameClassName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Both rectangles start equal. setViewRect changes only viewRect, so hit testing keeps the old
// area until setMouseRect is called.
CView::CView(const CRect& size) : viewRect(size), mouseRect(size) {}

// Gives back the reference taken in setBackground.
CView::~CView() {
    if (background) background->release();
}

// The bitmap is drawn from its own origin into viewRect.
void CView::draw(CDrawContext* context) {
    if (background) {
        if (transparent) background->drawWithTransparency(context, viewRect, CPoint(0, 0));
        else background->draw(context, viewRect, CPoint(0, 0));
    }
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect&) { draw(context); }

// Edges are inclusive, so a rectangle whose right equals viewRect.left still touches.
bool CView::touchesRect(const CRect& r) const {
    return r.right >= viewRect.left && r.left <= viewRect.right && r.bottom >= viewRect.top &&
           r.top <= viewRect.bottom;
}

void CView::onMouseDown(CDrawContext*, CPoint&, int32_t) {}

// The new bitmap is retained before the old one is released, so setting the same bitmap again
// never drops its count to zero in between.
void CView::setBackground(CBitmap* bitmap) {
    if (bitmap) bitmap->retain();
    if (background) background->release();
    background = bitmap;
    setDirty(true);
}

CBitmap* CView::getBackground() const { return background; }
// -1 tells the caller the key was not taken.
int32_t CView::onKeyDown(VstKeyCode&) { return -1; }
int32_t CView::onKeyUp(VstKeyCode&) { return -1; }

bool CView::onWheel(CDrawContext* context, const CPoint& where, CMouseWheelAxis,
                    float distance) {
    // Forwards to the overload without an axis, so a subclass overriding only that one gets wheel
    // events on any axis.
    return onWheel(context, where, distance);
}

bool CView::onWheel(CDrawContext*, const CPoint&, float) { return false; }
bool CView::onDrop(CDrawContext*, CDragContainer*, const CPoint&) { return false; }
void CView::onDragEnter(CDrawContext*, CDragContainer*, const CPoint&) {}
void CView::onDragLeave(CDrawContext*, CDragContainer*, const CPoint&) {}
void CView::onDragMove(CDrawContext*, CDragContainer*, const CPoint&) {}
void CView::loseFocus(CDrawContext*) {}
void CView::takeFocus(CDrawContext*) {}
// Relaxed ordering: only the flag itself is shared, with no ordering against other data.
bool CView::isDirty() const { return dirty.load(std::memory_order_relaxed); }
void CView::setDirty(bool flag) { dirty.store(flag, std::memory_order_relaxed); }
void CView::setMouseEnabled(bool enable) { mouseEnabled = enable; }
bool CView::getMouseEnabled() const { return mouseEnabled; }
void CView::setMouseRect(const CRect& rect) { mouseRect = rect; }

CRect& CView::getMouseRect(CRect& rect) const {
    rect = mouseRect;
    return rect;
}

// Inclusive on all edges: with left 0 and right 10, x = 10 hits.
bool CView::hitTest(const CPoint& where, int32_t) {
    return mouseRect.left <= where.x && where.x <= mouseRect.right && mouseRect.top <= where.y &&
           where.y <= mouseRect.bottom;
}

void CView::setTransparency(bool flag) { transparent = flag; }
bool CView::getTransparency() const { return transparent; }

void CView::setViewRect(const CRect& rect) {
    viewRect = rect;
    setDirty(true);
}

CRect& CView::getViewRect(CRect& rect) const {
    rect = viewRect;
    return rect;
}

bool CView::removed(CView*) { return true; }
bool CView::attached(CView*) { return true; }

void CView::getMouseLocation(CDrawContext* context, CPoint& point) {
    if (!context) {
        // Without a context: the pointer in frame coordinates, brought into ours.
        if (parentFrame) {
            parentFrame->getCurrentMouseLocation(point);
            CView::frameToLocal(point);
        }
        return;
    }
    // For a container parent, the context's origins are shifted by the parent's top-left while the
    // parent resolves the point, then shifted back, so the context leaves as it came.
    if (parentView && parentView->notify(this, kMsgCheckIfViewContainer) == 1) {
        CRect parentRect;
        parentView->getViewRect(parentRect);
        context->offsetOrigins(parentRect.left, parentRect.top);
        parentView->getMouseLocation(context, point);
        context->offsetOrigins(-parentRect.left, -parentRect.top);
        return;
    }
    // With no container parent, the context's pointer location is used as it is.
    point = context->getPointerLocation();
}

CPoint& CView::frameToLocal(CPoint& point) const {
    // Delegates to the nearest container parent; without one the point stays in frame coordinates
    // unchanged.
    if (parentView && parentView->isTypeOf("CViewContainer")) return parentView->frameToLocal(point);
    return point;
}

CPoint& CView::localToFrame(CPoint& point) const {
    if (parentView && parentView->isTypeOf("CViewContainer")) return parentView->localToFrame(point);
    return point;
}

CFrameEditor* CView::getEditor() const { return parentFrame ? parentFrame->getEditor() : nullptr; }

int32_t CView::notify(CView*, const char*) { return 0; }

void CView::redrawRect(CDrawContext* context, const CRect& rect) {
    // The request climbs the parents to the topmost view, which hands it to the frame; a view with
    // neither draws nothing.
    if (parentView) parentView->redrawRect(context, rect);
    else if (parentFrame) parentFrame->drawRect(context, rect);
}

bool CView::wantsFocus() const { return acceptsFocus; }
void CView::setWantsFocus(bool flag) { acceptsFocus = flag; }
bool CView::isTypeOf(const char* name) const { return sameClassName(name, "CView"); }

void CView::update(CDrawContext* context) {
    // A clean view does nothing. With a context it redraws its whole viewRect through its parents,
    // otherwise it asks the frame. The flag is cleared either way.
    if (!isDirty()) return;
    if (context) redrawRect(context, viewRect);
    else if (parentFrame) parentFrame->drawView(this);
    setDirty(false);
}

} // namespace toolkit
