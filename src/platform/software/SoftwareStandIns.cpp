// Stand-ins for the host windows of displays: finding the display that knows a parent handle,
// presenting pixels there (with the text field drawn over them), and the input and paint requests
// the display delivers.
#include "platform/software/Displays.h"
#include "platform/software/SoftwareFields.h"
#include "platform/software/SoftwareWindows.h"

namespace platform::software {

// Keeps the host handle and its display; nothing is lent until attach() succeeds.
StandIn::StandIn(WindowObject& window, Display& display, const void* handle)
    : window(window), owner(display), hostHandle(handle) {}

StandIn::~StandIn() = default;

bool StandIn::attach() {
    lent = owner.attach(hostHandle, *this);
    return lent != nullptr;
}

void StandIn::detach() { lent.reset(); }

// Negative host sizes count as zero. The bitmap is resized only when the size changes, because
// resize() clears every pixel.
void StandIn::refresh() {
    int32_t width = 0, height = 0;
    if (!lent || !lent->size(width, height)) return; // gone: keep the last size
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    if (width != window.width || height != window.height) {
        window.width = width;
        window.height = height;
        window.pixels->resize(width, height);
    }
}

void StandIn::present(WindowObject& w) {
    int x = 0, y = 0;
    for (const WindowObject* p = &w; p != &window; p = p->parent) {
        x += p->x;
        y += p->y;
    }
    if (!lent || w.width <= 0 || w.height <= 0) return;
    const uint32_t* pixels = w.pixels->pixels.data();
    if (Window field = fieldShownIn(&window)) {
        composed = w.pixels->pixels;
        const IRect r = windowScreenRect(&w);
        paintField(field, composed, w.width, w.height, r.left, r.top);
        pixels = composed.data();
    }
    lent->present(x, y, w.width, w.height, pixels, w.width);
}

// Iterates over a copy, so the child list may change while children are presented.
void StandIn::presentAll() {
    const std::vector<WindowObject*> children = window.children;
    for (WindowObject* child : children)
        present(*child);
}

void StandIn::windowCreated(WindowObject& w) {
    if (lent) lent->windowCreated(w.x, w.y, w.width, w.height, w.pixels->pixels.data(), w.width);
}

// The first child is taken as the editor window that receives pointer input.
WindowObject* StandIn::editorWindow() const {
    return window.children.empty() ? nullptr : window.children.front();
}

// Host coordinates become screen coordinates, then the editor window's. A press the field takes is
// not delivered.
void StandIn::pointerPressed(int32_t x, int32_t y, PointerButton) {
    WindowObject* target = editorWindow();
    if (!target) return;
    const IRect r = windowScreenRect(target);
    const int32_t screenX = window.x + x, screenY = window.y + y;
    if (fieldTakesPress(&window, screenX, screenY)) return;
    // The field's owner may have closed the window when the field lost the focus.
    deliverMouseDown(target, screenX - r.left, screenY - r.top);
}

void StandIn::wheelTurned(int32_t x, int32_t y, int notches) {
    if (WindowObject* target = editorWindow()) {
        const IRect r = windowScreenRect(target);
        deliverWheel(target, window.x + x - r.left, window.y + y - r.top, float(notches));
    }
}

// Keys reach the field only while it is shown here and holds the keyboard focus.
void StandIn::keyPressed(const KeyInput& key) {
    const Window field = fieldShownIn(&window);
    if (!field || focusedField() != field) return;
    switch (key.kind) {
    case KeyInput::Kind::Key:
        pressFieldKey(key.key);
        break;
    case KeyInput::Kind::Cancel:
        cancelField();
        break;
    case KeyInput::Kind::Character: {
        const char text[2] = {key.character, 0};
        typeIntoField(text);
        break;
    }
    }
}

void StandIn::keyboardFocusLost() {
    const Window field = fieldShownIn(&window);
    if (field && focusedField() == field) setKeyboardFocus(nullptr);
}

void StandIn::paintPending() {
    if (windowIsLive(&window)) processPaint(&window);
}

// Uses the first display that vouches for the handle. A live window already standing in for that
// handle on that display is reused. Otherwise a new one is made; if attaching or reading the size
// fails, it is destroyed.
WindowObject* standInFor(const void* handle) {
    if (!handle) return nullptr;
    Display* display = nullptr;
    for (Display* d : displays()) {
        if (d->vouchesFor(handle)) {
            display = d;
            break;
        }
    }
    if (!display) return nullptr;
    for (WindowObject* w : allWindows())
        if (w->standIn && w->standIn->handle() == handle && &w->standIn->display() == display &&
            !w->dying)
            return w;
    WindowObject* w = createWindow(nullptr, 0, 0, 0, 0, "HostWindow", true);
    if (!w) return nullptr;
    w->standIn = std::make_unique<StandIn>(*w, *display, handle);
    int32_t width = 0, height = 0;
    if (!w->standIn->attach() || !w->standIn->hostWindow()->size(width, height)) {
        destroyWindow(w); // gives back what was lent
        return nullptr;
    }
    w->standIn->refresh();
    return w;
}

StandIn* standInOf(WindowObject* window) {
    WindowObject* top = topLevelOf(window);
    return top ? top->standIn.get() : nullptr;
}

void presentIfHosted(WindowObject* window) {
    if (!window || window->standIn) return;
    if (StandIn* standIn = standInOf(window)) standIn->present(*window);
}

} // namespace platform::software
