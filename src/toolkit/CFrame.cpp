/*
 * Provides the root container of an editor window, which owns its views, draws them, routes input
 * to them and sizes its own window and the host's windows. The constructor sets up OLE and the
 * image library and, when given a parent window, creates the frame's window through makeWindow;
 * idle retries that creation later if it could not happen yet. Redraws go two ways: update draws
 * dirty views into a back buffer made on first use and copies it out, while paint events from
 * CFrameWindow arrive through drawRect. Mouse, key and wheel input go first to the modal view,
 * then to the focus view or the container. Size and scale changes drop the back buffer and go
 * through resizeWindows.
 */
#include "toolkit/CFrame.h"

#include "platform/Input.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrameEditor.h"
#include "toolkit/COffscreenContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace toolkit {

// The frame is its own parentFrame. The OLE thread is recorded so the destructor uninitialises
// only on that thread. Without a parent window no window is made here; idle may make it later.
CFrame::CFrame(const CRect& size, void* systemWindow, CFrameEditor* frameEditor, double factor)
    : CViewContainer(size, this, nullptr), editor(frameEditor), parentWindow(systemWindow),
      deviceMap(factor), windowEvents(*this) {
    parentFrame = this;
    oleReady = platform::oleInitialize();
    oleThread = std::this_thread::get_id();
    imageLibrary = platform::loadImageLibrary();
    if (parentWindow) makeWindow();
}

// The window class is acquired before the window is created. When creation works, the frame keeps
// that class reference until its destructor. Sizes go to the platform in device pixels: at factor
// 2, a frame 300 editor pixels wide asks for 600.
void CFrame::makeWindow() {
    platform::acquireFrameWindowClass();
    window = platform::createFrameWindow(static_cast<platform::Window>(parentWindow),
                                         deviceMap.toDevice(viewRect.width()),
                                         deviceMap.toDevice(viewRect.height()), &windowEvents,
                                         deviceMap.factor());
    if (window) {
        holdsWindowClass = true;
        // setDropActive needs a window, so it runs only after creation has worked.
        setDropActive(true);
    } else {
        platform::releaseFrameWindowClass(); // nothing holds the class
    }
}

// Teardown order matters. The modal view is detached without being freed. The drop target is
// revoked while the window still exists. The window is destroyed before its class is released, and
// the child views are removed last.
CFrame::~CFrame() {
    if (modalView) removeView(modalView, false);
    modalView = nullptr;
    // If setCursor never recorded a default cursor, the one showing now is taken, so showCursor
    // always gets a cursor.
    if (!defaultCursor) defaultCursor = platform::currentCursor();
    platform::showCursor(defaultCursor);
    if (dropActive && window) {
        platform::revokeDropTarget(window);
        dropActive = false;
    }
    if (oleReady && oleThread == std::this_thread::get_id()) platform::oleUninitialize();
    // The frame context is never owned by the frame outside update; nothing to release here.
    frameContext = nullptr;
    if (backBuffer) backBuffer->release();
    backBuffer = nullptr;
    platform::freeImageLibrary(imageLibrary);
    imageLibrary = nullptr;
    if (window) {
        platform::destroyFrameWindow(window);
        window = nullptr;
    }
    if (holdsWindowClass) platform::releaseFrameWindowClass();
    holdsWindowClass = false;
    removeAll(true);
}

// Reached from CFrameWindow::windowDestroyed. Clearing the open flag turns update, setSize,
// setScale and getPosition into no-ops. Clearing parentWindow keeps idle from making a new window.
// The handle is forgotten but not destroyed, and holdsWindowClass stays set, so the destructor
// still releases the class.
void CFrame::windowLost() {
    setOpenFlag(false);
    parentWindow = nullptr;
    if (dropActive && window) platform::revokeDropTarget(window);
    dropActive = false;
    window = nullptr; // the class goes with the frame, once this window is really gone
}

// Clearing firstDraw lets idle start updating. With no context given, frameContext is used; it is
// set only while update runs.
void CFrame::draw(CDrawContext* context) {
    firstDraw = false;
    if (!context) context = frameContext;
    CViewContainer::draw(context);
}

// The update area is intersected with the context's current clip, and that clip is restored
// afterwards. For example, clip (0,0,400,300) with update (350,250,500,400) draws inside
// (350,250,400,300). An empty area draws nothing. A context made here is released here.
void CFrame::drawRect(CDrawContext* context, const CRect& updateRect) {
    firstDraw = false;
    CDrawContext* own = nullptr;
    if (!context) context = own = createDrawContext();
    CRect oldClip, clip = updateRect;
    context->getClipRect(oldClip);
    context->setClipRect(clip.bound(oldClip));
    if (updateRect.width() > 0 && updateRect.height() > 0)
        CViewContainer::drawRect(context, updateRect);
    context->setClipRect(oldClip);
    if (own) own->release();
}

// Every click first clears the focus view, which ends any open edit. A buttons value of -1 means
// the state is read from the system, and only when a context exists. While a modal view is set, it
// gets every click; a click outside its hit test is dropped.
void CFrame::onMouseDown(CDrawContext* context, CPoint& where, int32_t buttons) {
    if (!context) context = frameContext;
    if (focusView) setFocusView(nullptr);
    if (buttons == -1 && context) buttons = CDrawContext::readMouseState();
    if (modalView) {
        if (modalView->hitTest(where, buttons)) modalView->onMouseDown(context, where, buttons);
        return;
    }
    CViewContainer::onMouseDown(context, where, buttons);
}

// A result of -1 means "not handled". The focus view is asked first, then the modal view. An
// unhandled Tab moves the focus, and Shift+Tab moves it backwards. The result is 1 if the focus
// moved and -1 otherwise.
int32_t CFrame::onKeyDown(VstKeyCode& keyCode) {
    int32_t result = -1;
    if (focusView) result = focusView->onKeyDown(keyCode);
    if (result == -1 && modalView) result = modalView->onKeyDown(keyCode);
    if (result != -1) return result;
    if (keyCode.virt == VKEY_TAB)
        return focusNextView(focusView, (keyCode.modifier & MODIFIER_SHIFT) != 0) ? 1 : -1;
    return -1;
}

int32_t CFrame::onKeyUp(VstKeyCode& keyCode) {
    int32_t result = -1;
    if (focusView) result = focusView->onKeyUp(keyCode);
    if (result == -1 && modalView) result = modalView->onKeyUp(keyCode);
    return result;
}

// A modal view takes every wheel event, wherever the pointer is.
bool CFrame::onWheel(CDrawContext* context, const CPoint& where, CMouseWheelAxis axis,
                     float distance) {
    CView* target = modalView ? modalView : getViewAt(where, false);
    if (!target) return false;
    CDrawContext* own = nullptr;
    if (!context) context = own = createDrawContext();
    const bool result = target->onWheel(context, where, axis, distance);
    if (own) own->release();
    return result;
}

// Only the width and height are used. The call goes through setSize, so it does nothing on a
// closed frame or when the size is unchanged.
void CFrame::setViewRect(const CRect& rect) { setSize(rect.width(), rect.height()); }
CFrameEditor* CFrame::getEditor() const { return editor; }

bool CFrame::isTypeOf(const char* name) const {
    return sameClassName(name, "CFrame") || CViewContainer::isTypeOf(name);
}

// While this runs, frameContext is the back buffer, so draw and createDrawContext inside child
// updates draw off screen. The previous value is put back at the end. A dirty frame is drawn
// whole; otherwise the modal view is updated first, then each child.
void CFrame::update(CDrawContext* context) {
    if (!openFlag || updatesDisabledFlag) return;
    CDrawContext* saved = frameContext;
    COffscreenContext* buffer = getBackBuffer();
    frameContext = buffer;
    if (CView::isDirty()) {
        draw(buffer);
        setDirty(false);
    } else {
        CRect oldClip;
        buffer->getClipRect(oldClip);
        if (modalView && modalView->isDirty()) modalView->update(buffer);
        // Each child is clipped to its own rect within the buffer's clip, so it cannot paint over
        // its neighbours.
        for (Entry* e = firstEntry; e; e = e->next) {
            CRect clip;
            e->view->getViewRect(clip);
            buffer->setClipRect(clip.bound(oldClip));
            e->view->update(buffer);
        }
        buffer->setClipRect(oldClip);
    }
    // The copy target rect spans exactly the frame's viewRect. Nothing is copied when no context
    // is given.
    if (context)
        buffer->copyTo(context, CRect(viewRect.left, viewRect.top, viewRect.left + viewRect.width(),
                                      viewRect.top + viewRect.height()));
    frameContext = saved;
}

CView* CFrame::getViewUnderMouse() {
    return modalView ? modalView : CViewContainer::getViewUnderMouse();
}

// While a modal view is set, the focus does not move. When a direct child's container cannot
// advance (it ran past the end), the focus is cleared and false is returned.
bool CFrame::focusNextView(CView* oldFocus, bool reverse) {
    if (modalView) return false;
    if (!oldFocus) oldFocus = focusView;
    if (!oldFocus) return CViewContainer::focusNextView(nullptr, reverse);
    if (isChild(oldFocus)) {
        if (CViewContainer::focusNextView(oldFocus, reverse)) return true;
        setFocusView(nullptr);
        return false;
    }
    // Nested containers: walk outwards from the old focus.
    CView* previous = oldFocus;
    // Each enclosing container tries to advance past the child it holds. The climb stops at the
    // frame, which then advances past the outermost container holding the old focus.
    CView* parent = oldFocus->getParentView();
    while (parent && parent != this && parent->isTypeOf("CViewContainer")) {
        if (static_cast<CViewContainer*>(parent)->focusNextView(previous, reverse)) return true;
        previous = parent;
        parent = parent->getParentView();
    }
    return CViewContainer::focusNextView(previous, reverse);
}

// Both always return false. The open state changes only through setOpenFlag and windowLost.
bool CFrame::open(CPoint*) { return false; }
bool CFrame::close() { return false; }
bool CFrame::isOpen() const { return openFlag; }

void CFrame::idle() {
    // A parent whose window system was too slow to answer when the frame was made gets the
    // frame's window once it has answered; the window's first paint request draws all of it.
    if (!window && parentWindow &&
        platform::parentWindowAnswered(static_cast<platform::Window>(parentWindow)))
        makeWindow();
    // Nothing is drawn before the first draw has happened, nor when the frame is closed or nothing
    // is dirty.
    if (!openFlag || firstDraw || !isDirty()) return;
    CDrawContext* context = createDrawContext();
    update(context);
    context->release();
}

void CFrame::doIdle() {
    if (editor) editor->doIdle();
}

// Without an editor the tick count reads 0, and the knob mode below reads 0 too.
uint32_t CFrame::getTicks() const { return editor ? platform::tickCount() : 0; }
int32_t CFrame::getKnobMode() const { return editor ? editor->getKnobMode() : 0; }
bool CFrame::setPosition(int32_t, int32_t) { return false; }

// For example, with the frame at 400x300 and a parent at 420x320, both differences are 20, at most
// 60, so the walk climbs. A parent at 800x600 stops it. The position comes back in the client
// coordinates of the outer window's parent.
bool CFrame::getPosition(int32_t& x, int32_t& y) const {
    if (!openFlag || !window) return false;
    // The outer window: the first with a caption, without a parent, or clearly larger than us.
    const platform::IRect own = platform::windowScreenRect(window);
    platform::Window outer = window;
    while (outer) {
        platform::Window parent = platform::parentWindow(outer);
        if (platform::windowHasCaption(outer) || !parent) break;
        const platform::IRect pr = platform::windowScreenRect(parent);
        if (std::abs(pr.width() - own.width()) > 60 || std::abs(pr.height() - own.height()) > 60)
            break;
        outer = parent;
    }
    if (!outer) return false;
    const platform::IRect r = platform::windowScreenRect(outer);
    int32_t px = r.left, py = r.top;
    platform::screenToWindow(platform::parentWindow(outer), px, py);
    x = px;
    y = py;
    return true;
}

// Dropping the back buffer makes the next getBackBuffer build one at the new size.
bool CFrame::setSize(int32_t width, int32_t height) {
    if (!openFlag) return false;
    if (width == viewRect.width() && height == viewRect.height()) return false;
    if (backBuffer) backBuffer->release();
    backBuffer = nullptr;
    resizeWindows(width, height);
    return true;
}

// The comparison uses the factor the DeviceMap keeps, so any factor that maps to the one already
// shown is a no-op.
bool CFrame::setScale(double factor) {
    const scale::DeviceMap map(factor);
    if (!openFlag || map.factor() == deviceMap.factor()) return false;
    deviceMap = map;
    if (window) platform::setWindowScale(window, map.factor());
    if (backBuffer) backBuffer->release();
    backBuffer = nullptr;
    resizeWindows(viewRect.width(), viewRect.height());
    setDirty(true); // everything again, at the new scale
    return true;
}

// When the editor's host accepts the size, only the frame's own window is resized. In that case,
// and in the early return inside the walk, the function returns before the container's
// setViewRect, with only right and bottom updated.
void CFrame::resizeWindows(int32_t logicalWidth, int32_t logicalHeight) {
    // Windows are sized in device pixels.
    const int32_t width = deviceMap.toDevice(logicalWidth);
    const int32_t height = deviceMap.toDevice(logicalHeight);
    if (editor && editor->sizeHostWindow(width, height)) {
        viewRect.right = viewRect.left + logicalWidth;
        viewRect.bottom = viewRect.top + logicalHeight;
        if (window) platform::setWindowSizeOnTop(window, width, height);
        return;
    }
    viewRect.right = viewRect.left + logicalWidth;
    viewRect.bottom = viewRect.top + logicalHeight;

    // Walk up the host's windows, growing each by what its parent adds around it, until the
    // window border is reached or a window clearly belongs to the host.
    if (window) {
        const int border = 2 * platform::fixedFrameHeight();
        int dW = 0, dH = 0;
        platform::Window w = window;
        // dW and dH add up how much larger each parent is than the window inside it. The walk ends
        // once dW equals two fixed frame heights, at a window of the MDI client class, or at a
        // window with no parent.
        while (dW != border && w) {
            platform::Window p = platform::parentWindow(w);
            char className[1025] = "";
            if (p) platform::windowClassName(p, className, sizeof className);
            if (!p || std::strcmp(className, "MDIClient") == 0) break;
            const platform::IRect rw = platform::windowScreenRect(w);
            const platform::IRect rp = platform::windowScreenRect(p);
            // Both rects are measured before this resize, so each difference comes from the old
            // sizes. For example, a window 400 wide inside a parent 406 wide adds 6 to dW.
            platform::setWindowSizeOnTop(w, width + dW, height + dH);
            dW += rp.width() - rw.width();
            dH += rp.height() - rw.height();
            if (dW > 80 || dH > 80) return; // the host's own windows: stop here
            w = p;
            // Negative differences count as 0, so a smaller parent never shrinks the next window
            // up.
            dW = std::max(dW, 0);
            dH = std::max(dH, 0);
        }
        // The window where the walk stopped gets the size plus all the accumulated margins.
        if (w) platform::setWindowSizeOnTop(w, width + dW, height + dH);
    }
    CViewContainer::setViewRect(CRect(0, 0, logicalWidth, logicalHeight));
}

bool CFrame::getSize(CRect& rect) const { return getSize(&rect); }

// The size is that of the frame window's parent, given in the coordinates of that parent's own
// parent. It is false when the frame is closed, has no window, or the window has no parent.
bool CFrame::getSize(CRect* rect) const {
    if (!openFlag || !window || !rect) return false;
    platform::Window host = platform::parentWindow(window);
    if (!host) return false;
    const platform::IRect r = platform::windowScreenRect(host);
    int32_t x = r.left, y = r.top;
    platform::screenToWindow(platform::parentWindow(host), x, y);
    *rect = CRect(x, y, x + r.width(), y + r.height());
    return true;
}

// A new modal view is refused with 0 while one is set, even if it is the same view. Passing null
// clears the modal view, detaching it without freeing it. Setting or clearing returns 1.
int32_t CFrame::setModalView(CView* view) {
    if (view && modalView) return 0;
    if (modalView) removeView(modalView, false);
    modalView = view;
    if (view) addView(view);
    return 1;
}

CView* CFrame::getModalView() const { return modalView; }

void CFrame::beginEdit(int32_t tag) {
    if (editor) editor->beginEdit(tag);
}

void CFrame::endEdit(int32_t tag) {
    if (editor) editor->endEdit(tag);
}

// Without a window, the screen position comes back unchanged. With one, it becomes editor pixels
// relative to the window's top-left corner. The result is always true.
bool CFrame::getCurrentMouseLocation(CPoint& where) const {
    int32_t x = 0, y = 0;
    platform::cursorPosition(x, y);
    if (window) {
        const platform::IRect r = platform::windowScreenRect(window);
        x = deviceMap.toEditor(x - r.left);
        y = deviceMap.toEditor(y - r.top);
    }
    where = CPoint(x, y);
    return true;
}

// The first call records the cursor showing now as the default. Types with no standard cursor fall
// back to that default.
void CFrame::setCursor(int32_t type) {
    if (!defaultCursor) defaultCursor = platform::currentCursor();
    void* cursor = platform::standardCursor(type);
    platform::showCursor(cursor ? cursor : defaultCursor);
}

// The new focus is stored before the old one loses focus, so a loseFocus that checks getFocusView
// sees it is no longer the focus. Passing the current focus view again still calls its loseFocus.
void CFrame::setFocusView(CView* view) {
    CView* old = focusView;
    focusView = view;
    if (view && view->wantsFocus()) view->setDirty(true);
    if (old) {
        old->loseFocus(nullptr);
        if (old->wantsFocus()) old->setDirty(true);
    }
}

CView* CFrame::getFocusView() const { return focusView; }

// Turning drop off when it is already off succeeds even without a window. dropActive follows the
// flag even when registration fails; dropTargetRegistered tracks whether a target is actually
// registered.
bool CFrame::setDropActive(bool flag) {
    if (!dropActive && !flag) return true;
    if (!window) return false;
    if (dropTargetRegistered) {
        platform::revokeDropTarget(window);
        dropTargetRegistered = false;
    }
    if (flag) dropTargetRegistered = platform::registerDropTarget(window, &windowEvents);
    dropActive = flag;
    return true;
}

bool CFrame::isDropActive() const { return dropActive; }
void CFrame::setOpenFlag(bool flag) { openFlag = flag; }
bool CFrame::getOpenFlag() const { return openFlag; }

// Only direct children overlapping the rect are marked dirty; the next update redraws them.
void CFrame::invalidate(const CRect& rect) {
    for (Entry* e = firstEntry; e; e = e->next) {
        CRect r;
        e->view->getViewRect(r);
        if (r.rectOverlap(rect)) e->view->setDirty(true);
    }
}

// Returns the previous setting.
bool CFrame::setUpdatesDisabled(bool flag) { return std::exchange(updatesDisabledFlag, flag); }
bool CFrame::updatesDisabled() const { return updatesDisabledFlag; }

// With null, or a view that isChild rejects, the whole frame is drawn instead.
void CFrame::drawView(CView* view) {
    CDrawContext* context = createDrawContext();
    if (view && isChild(view)) view->draw(context);
    else draw(context);
    context->release();
}

// During update this hands out the retained back buffer, so drawing done then goes off screen. The
// caller always releases what it gets.
CDrawContext* CFrame::createDrawContext() {
    if (frameContext) {
        frameContext->retain();
        return frameContext;
    }
    return new CDrawContext(this, nullptr, window);
}

// The buffer takes the frame's size at creation and starts black. setSize and setScale drop it so
// it is rebuilt at the new size.
COffscreenContext* CFrame::getBackBuffer() {
    if (!backBuffer)
        backBuffer = new COffscreenContext(this, viewRect.width(), viewRect.height(), kBlackCColor);
    return backBuffer;
}

} // namespace toolkit
