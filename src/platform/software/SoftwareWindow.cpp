// Windows of the renderer: the registry, the frame window class, geometry, cursors and paint.
#include "platform/software/SoftwareWindows.h"

#include "platform/Lasting.h"
#include "platform/Module.h"
#include "platform/software/Displays.h"
#include "platform/software/SoftwareFields.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace {

constinit Lasting<std::vector<WindowObject*>> liveWindows;

std::vector<WindowObject*>& registry() { return liveWindows.get(); }

// The frame window class is shared by the frames of every instance, which may be made on
// different threads: its use count and name change together under the lock.
std::mutex classLock;
std::atomic<int> classUseCount{0};
char className[32] = "";
std::atomic<bool> swappedFlag{false};
char cursorToken[10];
std::atomic<void*> shownCursor{nullptr}; // frames of several threads may change it

IRect unite(const IRect& a, const IRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

void screenOrigin(const WindowObject* w, int& x, int& y) {
    x = 0;
    y = 0;
    for (; w; w = w->parent) {
        x += w->x;
        y += w->y;
    }
}

void destroyTree(WindowObject* w) {
    w->dying = true;
    while (!w->children.empty()) destroyTree(w->children.back());
    if (WindowEvents* events = w->events) {
        w->events = nullptr;
        events->windowDestroyed();
    }
    // Surfaces still held on the window draw nowhere from now on.
    for (SurfaceObject* s : w->surfaces) {
        s->target = nullptr;
        s->window = nullptr;
    }
    if (w->standIn) {
        software::forgetStandIn(w);
        w->standIn->detach();
    }
    WindowObject* parent = w->parent;
    if (parent) std::erase(parent->children, w);
    std::erase(registry(), w);
    delete w;
    // A stand-in goes with the last window in it.
    if (parent && parent->standIn && !parent->dying && parent->children.empty())
        destroyTree(parent);
}

// Delivers a waiting paint request of the window; false when none was waiting.
bool paintWaiting(WindowObject* w) {
    if (!w->hasUpdate) return false;
    const IRect area = w->update;
    w->hasUpdate = false;
    if (w->events) {
        Surface s = acquireWindowSurface(w);
        // Painting is limited to the update area, which the window's owner gets in its drawing
        // coordinates: the editor pixels that touch it.
        s->clipSet = true;
        s->clip = area;
        w->events->paint(s, {w->map.toEditor(area.left), w->map.toEditor(area.top),
                             w->map.toEditor(area.right - 1) + 1, w->map.toEditor(area.bottom - 1) + 1});
        releaseWindowSurface(w, s);
    }
    return true;
}

} // namespace

WindowObject::WindowObject() = default;
WindowObject::~WindowObject() = default;

namespace software {
bool windowIsLive(const WindowObject* window) {
    return window && std::find(registry().begin(), registry().end(), window) != registry().end();
}

const std::vector<WindowObject*>& allWindows() { return registry(); }

WindowObject* topLevelOf(WindowObject* w) {
    while (w && w->parent) w = w->parent;
    return w;
}
} // namespace software

using software::windowIsLive;

void acquireFrameWindowClass() {
    std::lock_guard<std::mutex> guard(classLock);
    if (classUseCount++ == 0) {
        // The module handle in upper-case hexadecimal, two digits per byte of a pointer, as on Win32.
        std::snprintf(className, sizeof className, "Plugin%0*" PRIXPTR, int(2 * sizeof(void*)),
                      reinterpret_cast<uintptr_t>(moduleHandle()));
        swappedFlag = software::sessionDisplay().buttonsSwapped();
    }
}

void releaseFrameWindowClass() {
    std::lock_guard<std::mutex> guard(classLock);
    if (classUseCount > 0 && --classUseCount == 0) className[0] = 0;
}

const char* frameWindowClassName() { return className; }
int frameWindowClassUseCount() { return classUseCount; }
bool mouseButtonsSwapped() { return swappedFlag; }

Window createFrameWindow(Window parent, int width, int height, WindowEvents* events, double factor) {
    if (classUseCount == 0) return nullptr;
    // Our own live window, or a window the host's display vouches for; no other handle is used.
    if (!windowIsLive(parent)) parent = software::standInFor(parent);
    if (!parent) return nullptr;
    Window w = software::createWindow(parent, 0, 0, width, height, className, false);
    if (!w) return nullptr;
    w->events = events;
    w->map = scale::DeviceMap(factor);
    if (software::StandIn* standIn = software::standInOf(w)) standIn->windowCreated(*w);
    return w;
}

scale::DeviceMap windowMap(Window window) {
    return windowIsLive(window) ? window->map : scale::DeviceMap();
}

void setWindowScale(Window window, double factor) {
    if (windowIsLive(window)) window->map = scale::DeviceMap(factor);
}

bool parentWindowAnswered(Window parent) {
    if (!parent || windowIsLive(parent)) return false;
    for (software::Display* d : software::displays())
        if (d->answeredSince(parent)) return true;
    return false;
}

void destroyFrameWindow(Window window) {
    if (!windowIsLive(window)) return;
    window->events = nullptr;
    destroyTree(window);
}

IRect windowScreenRect(Window w) {
    if (!windowIsLive(w)) return {};
    if (w->standIn) w->standIn->refresh();
    int x = 0, y = 0;
    screenOrigin(w, x, y);
    return {x, y, x + w->width, y + w->height};
}

Window parentWindow(Window w) { return windowIsLive(w) ? w->parent : nullptr; }

void windowClassName(Window w, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    buffer[0] = 0;
    if (windowIsLive(w)) std::snprintf(buffer, size_t(size), "%s", w->className.c_str());
}

bool windowHasCaption(Window w) { return windowIsLive(w) && w->caption; }

void setWindowSizeOnTop(Window w, int width, int height) {
    if (!windowIsLive(w)) return;
    width = std::max(0, width);
    height = std::max(0, height);
    if (w->standIn) { // the host's window: the host decides
        w->standIn->hostWindow()->resize(width, height);
        w->standIn->refresh();
        return;
    }
    if (width == w->width && height == w->height) return;
    w->width = width;
    w->height = height;
    w->pixels->resize(width, height);
    for (SurfaceObject* s : w->surfaces) s->clipSet = false; // the clip region is reset
    w->hasUpdate = false;
    software::invalidate(w, {0, 0, width, height});
    if (w->parent) { // on top of its siblings
        auto& siblings = w->parent->children;
        std::erase(siblings, w);
        siblings.push_back(w);
    }
}

int fixedFrameHeight() { return 3; }

void screenToWindow(Window w, int32_t& x, int32_t& y) {
    if (!windowIsLive(w)) return;
    int ox = 0, oy = 0;
    screenOrigin(w, ox, oy);
    x -= ox;
    y -= oy;
}

void* currentCursor() {
    void* shown = shownCursor.load();
    return shown ? shown : &cursorToken[0];
}
void showCursor(void* cursor) { shownCursor = cursor; }
void* standardCursor(int type) {
    return type >= 1 && type <= 9 && type != 7 ? &cursorToken[type] : nullptr;
}

bool oleInitialize() { return true; }
void oleUninitialize() {}

bool registerDropTarget(Window w, WindowEvents*) {
    if (!windowIsLive(w) || w->dropTarget) return false;
    w->dropTarget = true;
    return true;
}

void revokeDropTarget(Window w) {
    if (windowIsLive(w)) w->dropTarget = false;
}

namespace software {

WindowObject* createWindow(WindowObject* parent, int x, int y, int width, int height,
                           const char* cls, bool caption) {
    if (parent && !windowIsLive(parent)) return nullptr;
    auto* w = new WindowObject;
    w->parent = parent;
    w->className = cls ? cls : "";
    w->caption = caption;
    w->x = x;
    w->y = y;
    w->width = std::max(0, width);
    w->height = std::max(0, height);
    w->pixels = std::make_unique<BitmapObject>(w->width, w->height, false);
    if (w->width > 0 && w->height > 0) {
        w->hasUpdate = true; // a new visible window asks to be painted
        w->update = {0, 0, w->width, w->height};
    }
    if (parent) parent->children.push_back(w);
    registry().push_back(w);
    return w;
}

void destroyWindow(WindowObject* w) {
    if (windowIsLive(w)) destroyTree(w);
}

void invalidate(WindowObject* w, const IRect& area) {
    if (!windowIsLive(w)) return;
    IRect r{std::max(0, area.left), std::max(0, area.top), std::min(w->width, area.right),
            std::min(w->height, area.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    w->update = w->hasUpdate ? unite(w->update, r) : r;
    w->hasUpdate = true;
}

void processPaint(WindowObject* w) {
    if (!windowIsLive(w)) return;
    paintWaiting(w);
    std::vector<WindowObject*> children = w->children;
    for (WindowObject* child : children) processPaint(child);
}

void deliverMouseDown(WindowObject* w, int32_t x, int32_t y) {
    if (windowIsLive(w) && w->events) w->events->mouseDown(w->map.toEditor(x), w->map.toEditor(y));
}

void deliverWheel(WindowObject* w, int32_t x, int32_t y, float distance) {
    if (windowIsLive(w) && w->events)
        w->events->wheel(w->map.toEditor(x), w->map.toEditor(y), distance);
}

} // namespace software

// Virtual windows belong to no thread: the first window with a waiting paint request is painted.
bool dispatchPendingPaint() {
    for (WindowObject* w : registry())
        if (paintWaiting(w)) return true;
    return false;
}

void processWindowEvents(Window window) {
    if (!windowIsLive(window)) return;
    if (software::StandIn* standIn = software::standInOf(window)) standIn->hostWindow()->pump();
}

int windowEventDescriptor(Window window) {
    if (!windowIsLive(window)) return -1;
    software::StandIn* standIn = software::standInOf(window);
    return standIn != nullptr ? standIn->hostWindow()->eventDescriptor() : -1;
}

} // namespace platform
