// Virtual host windows, paint requests, pixels, drags, wheel turns and the keys of the text field,
// on the renderer's own windows.
#include "HeadlessControl.h"

#include "platform/software/SoftwareWindows.h"

#include <algorithm>
#include <map>

namespace platform::headless {
namespace {

using software::windowIsLive;

// Wheel turns that reached each window by default processing (which hands a wheel on to the
// parent windows), as a window procedure of the host would count them.
std::map<const WindowObject*, int>& wheelCounts() {
    // The map is keyed by window address, so an entry must be erased before its window dies.
    // Otherwise a later window at the same address would inherit the count.
    static std::map<const WindowObject*, int> counts;
    return counts;
}

// This recurses over the children because destroying a window takes its children with it, and each
// of them may hold a count.
void forgetTree(const WindowObject* w) {
    wheelCounts().erase(w);
    for (const WindowObject* child : w->children)
        forgetTree(child);
}

} // namespace

Window createWindow(Window parent, int x, int y, int width, int height, const char* className,
                    bool caption) {
    return software::createWindow(parent, x, y, width, height, className, caption);
}

void destroyWindow(Window w) {
    // A dead or null handle is ignored, so destroying twice does nothing.
    if (!windowIsLive(w)) return;
    // Counts are forgotten before destruction, since afterwards the tree can no longer be walked.
    forgetTree(w);
    software::destroyWindow(w);
}

bool isLiveWindow(const void* handle) {
    return windowIsLive(static_cast<const WindowObject*>(handle));
}

Window firstChild(Window w) {
    return windowIsLive(w) && !w->children.empty() ? w->children.front() : nullptr;
}

int windowWidth(Window w) { return windowIsLive(w) ? windowScreenRect(w).width() : 0; }
int windowHeight(Window w) { return windowIsLive(w) ? windowScreenRect(w).height() : 0; }
int liveWindowCount() { return int(software::allWindows().size()); }

void invalidate(Window w, const IRect& area) { software::invalidate(w, area); }
bool hasPendingPaint(Window w) { return windowIsLive(w) && w->hasUpdate; }
void validate(Window w) {
    if (windowIsLive(w)) w->hasUpdate = false;
}
void processPaint(Window w) { software::processPaint(w); }

ColorRef windowPixel(Window w, int x, int y) {
    // 0xFFFFFFFF marks a dead window or a point outside its pixel bounds.
    if (!windowIsLive(w) || x < 0 || y < 0 || x >= w->width || y >= w->height) return 0xFFFFFFFFu;
    return software::toColorRef(w->pixels->row(y)[x]);
}

const uint32_t* windowPixels(Window w) {
    return windowIsLive(w) && !w->pixels->pixels.empty() ? w->pixels->pixels.data() : nullptr;
}

void turnWheel(Window w, int x, int y, int delta) {
    if (!windowIsLive(w)) return;
    // The delta is narrowed to int16_t first, so a value such as 65416 becomes -120, which is -1.0
    // notch after dividing by 120.
    software::deliverWheel(w, x, y, float(int16_t(delta)) / 120.0f);
    // Liveness is checked again because delivery may have destroyed the window. Each ancestor up
    // to the top, not only the parent, gains one per turn.
    for (WindowObject* p = windowIsLive(w) ? w->parent : nullptr; p; p = p->parent)
        ++wheelCounts()[p];
}

int wheelTurnsReceived(Window w) {
    const auto found = wheelCounts().find(w);
    // A dead window reports 0 even if its entry was never erased.
    return windowIsLive(w) && found != wheelCounts().end() ? found->second : 0;
}

bool isDropTarget(Window w) { return windowIsLive(w) && w->dropTarget; }

int dragEnter(Window w, int itemCount) {
    // A window that is not a drop target, or one without events, answers none without being told
    // of the drag.
    if (!isDropTarget(w) || !w->events) return kDropEffectNone;
    return w->events->dragEnter(itemCount) ? kDropEffectMove : kDropEffectNone;
}

int dragOver(Window w) {
    if (!isDropTarget(w) || !w->events) return kDropEffectNone;
    return w->events->dragOver() ? kDropEffectMove : kDropEffectNone;
}

void dragLeave(Window w) {
    if (isDropTarget(w) && w->events) w->events->dragLeave();
}

int drop(Window w) {
    if (!isDropTarget(w) || !w->events) return kDropEffectNone;
    return w->events->drop() ? kDropEffectMove : kDropEffectNone;
}

Object requestEditFieldColors(Window w, Surface editSurface) {
    if (!windowIsLive(w) || !w->events) return nullptr;
    return w->events->editFieldColors(editSurface);
}

Window focusedEditField() { return software::focusedField(); }
bool editFieldInfo(Window field, EditFieldInfo& info) { return software::fieldState(field, info); }
int liveEditFields() {
    const auto& windows = software::allWindows();
    // Fields are counted by class name over every live window.
    return int(std::count_if(windows.begin(), windows.end(),
                             [](const WindowObject* w) { return w->className == "EDIT"; }));
}
int typeText(const char* text) { return software::typeIntoField(text); }
void pressKey(EditKey key) { software::pressFieldKey(key); }
void cancelEditField() { software::cancelField(); }
void setKeyboardFocus(Window window) { software::setKeyboardFocus(window); }

} // namespace platform::headless
