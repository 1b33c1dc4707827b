/*
 * Turns the frame window's platform events into calls on its CFrame. Each handler makes a draw
 * context for the call and releases it afterwards. Drag state lives in one process-wide
 * currentDrag: dragEnter creates it, dragOver, dragLeave and drop use it, and dragLeave and drop
 * release it.
 */
#include "toolkit/CFrameWindow.h"

#include "toolkit/CDragContainer.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"
#include "toolkit/CFrameEditor.h"
#include "toolkit/CNativeEditColors.h"
#include "toolkit/COffscreenContext.h"

namespace toolkit {

namespace {
// One for the whole process, shared by every frame window.
CDragContainer* currentDrag = nullptr;

void dropCurrentDrag() {
    if (currentDrag) currentDrag->release();
    currentDrag = nullptr;
}
} // namespace

CDragContainer* CFrameWindow::activeDrag() { return currentDrag; }

// When the back buffer has a system context, the frame is drawn into it and the area is copied to
// the same place on the window surface; otherwise the frame draws straight onto the surface.
// getBackBuffer creates the buffer if it is missing.
void CFrameWindow::paint(platform::Surface surface, const platform::IRect& area) {
    const CRect rect(area.left, area.top, area.right, area.bottom);
    COffscreenContext* buffer = frame.getBackBuffer();
    if (!buffer || !buffer->getSystemContext()) {
        auto* direct = new CDrawContext(&frame, surface, nullptr);
        frame.drawRect(direct, rect);
        direct->release();
        return;
    }
    frame.drawRect(buffer, rect);
    auto* device = new CDrawContext(&frame, surface, nullptr);
    buffer->copyTo(device, rect, rect.topLeft());
    device->release();
}

void CFrameWindow::mouseDown(int32_t x, int32_t y) {
    auto* context = new CDrawContext(&frame, nullptr, frame.getSystemWindow());
    CPoint where(x, y);
    // Passing -1 makes the frame read the button state itself.
    frame.onMouseDown(context, where, -1);
    context->release();
}

void CFrameWindow::wheel(int32_t x, int32_t y, float distance) {
    auto* context = new CDrawContext(&frame, nullptr, frame.getSystemWindow());
    frame.onWheel(context, CPoint(x, y), distance);
    context->release();
}

// The frame forgets its window without destroying it.
void CFrameWindow::windowDestroyed() { frame.windowLost(); }

void CFrameWindow::screenScaleChanged() {
    if (CFrameEditor* editor = frame.getEditor()) editor->screenScaleChanged();
}

// Colours are given only when the focus view is a CTextEdit that also implements
// CNativeEditColors. The previous brush is deleted and the new one stored in the control, which
// deletes it in loseFocus or its destructor.
platform::Object CFrameWindow::editFieldColors(platform::Surface editSurface) {
    CView* focus = frame.getFocusView();
    if (!focus || !focus->isTypeOf("CTextEdit")) return nullptr;
    auto* colors = dynamic_cast<CNativeEditColors*>(focus);
    if (!colors) return nullptr;
    const uint32_t back = colors->getEditBackColor().toPlatform();
    platform::setTextColor(editSurface, colors->getEditFontColor().toPlatform());
    platform::setTextBackgroundColor(editSurface, back);
    platform::Object& brush = colors->editFieldBrush();
    platform::deleteObject(brush);
    brush = platform::createSolidBrush(back);
    return brush;
}

bool CFrameWindow::dragEnter(int32_t itemCount) {
    // A drag that is still recorded is released before the new one replaces it.
    dropCurrentDrag(); // a drag that never left is over
    currentDrag = new CDragContainer(itemCount);
    CDrawContext* context = frame.createDrawContext();
    CPoint where(0, 0);
    // The position comes from the frame, not from the platform event. The result is always true.
    frame.getMouseLocation(context, where);
    frame.onDragEnter(context, currentDrag, where);
    context->release();
    return true;
}

bool CFrameWindow::dragOver() {
    // Returns false when no drag is in progress.
    if (!currentDrag) return false;
    CDrawContext* context = frame.createDrawContext();
    CPoint where(0, 0);
    frame.getMouseLocation(context, where);
    frame.onDragMove(context, currentDrag, where);
    context->release();
    return true;
}

void CFrameWindow::dragLeave() {
    if (!currentDrag) return;
    CDrawContext* context = frame.createDrawContext();
    CPoint where(0, 0);
    frame.getMouseLocation(context, where);
    frame.onDragLeave(context, currentDrag, where);
    context->release();
    dropCurrentDrag();
}

// Returns whether the frame took the drop; the drag is released either way.
bool CFrameWindow::drop() {
    if (!currentDrag) return false;
    CDrawContext* context = frame.createDrawContext();
    CPoint where(0, 0);
    frame.getMouseLocation(context, where);
    const bool taken = frame.onDrop(context, currentDrag, where);
    context->release();
    dropCurrentDrag();
    return taken;
}

} // namespace toolkit
