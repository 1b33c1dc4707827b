// The display table for X11 window ids, the sessions behind it, and the delivery of their events
// to the software backend's windows and text field.
#include "platform/x11/X11Backend.h"

#include "platform/Window.h"
#include "platform/headless/Headless.h"
#include "platform/x11/X11EditFieldPainter.h"
#include "platform/x11/X11Session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace platform::x11 {
namespace {

// A display where nothing listens fails at once. One that takes the connection but does not
// answer the setup is given up after this long: long enough for a live server on a busy machine
// (a DAW playing a session) to be scheduled, short enough not to freeze the host for long.
constexpr int kConnectTimeoutMs = 500;
constexpr uintptr_t kMaxWindowId = 0x1FFFFFFF;

// The keys the field knows (X keysyms).
enum : uint32_t {
    kKeyBackSpace = 0xFF08, kKeyReturn = 0xFF0D, kKeyEscape = 0xFF1B, kKeyHome = 0xFF50,
    kKeyLeft = 0xFF51, kKeyRight = 0xFF53, kKeyEnd = 0xFF57, kKeyPadEnter = 0xFF8D,
    kKeyPadHome = 0xFF95, kKeyPadLeft = 0xFF96, kKeyPadRight = 0xFF98, kKeyPadEnd = 0xFF9C,
    kKeyPadDelete = 0xFF9F, kKeyDelete = 0xFFFF,
};

struct Entry final : SessionEvents {
    const void* handle = nullptr;
    std::unique_ptr<Session> session;
    const RvHeadlessClient* client = nullptr; // null until a stand-in attaches: a probe
    int pumping = 0;
    bool detached = false;
    Window field = nullptr; // the text field drawn in our window

    Window frameWindow() const {
        return client ? headless::firstChild(static_cast<Window>(client->context)) : nullptr;
    }
    void buttonPressed(int32_t x, int32_t y, int button) override;
    void keyPressed(uint32_t keysym) override;
    void focusLost() override;
    void redrawField();
};

std::vector<std::unique_ptr<Entry>>& entries() {
    static std::vector<std::unique_ptr<Entry>> list;
    return list;
}
Entry* pointerEntry = nullptr; // the editor the last press went to
// Editors attached now. Atomic: the clock asks it, and an effect may be made (its editor reads
// the clock) on another thread than the one an open editor uses.
std::atomic<int> attachedCount{0};

Entry* find(const void* handle) {
    for (auto& e : entries())
        if (e->handle == handle && !e->detached) return e.get();
    return nullptr;
}

void erase(Entry* e) {
    if (pointerEntry == e) pointerEntry = nullptr;
    std::erase_if(entries(), [e](const auto& p) { return p.get() == e; });
}

void overlayField(std::vector<uint32_t>& pixels, int32_t width, int32_t height, void* context) {
    const auto* e = static_cast<const Entry*>(context);
    Window window = e->frameWindow();
    if (!e->field || !window) return;
    const IRect r = windowScreenRect(window);
    paintEditField(e->field, pixels, width, height, r.left, r.top);
}

void Entry::redrawField() {
    if (!detached) session->represent(field ? &overlayField : nullptr, this);
}

void Entry::buttonPressed(int32_t x, int32_t y, int button) {
    Window window = frameWindow();
    if (!window) return;
    pointerEntry = this;
    switch (button) {
    case 1: headless::press(window, x, y, headless::Button::Primary); break;
    case 2: headless::press(window, x, y, headless::Button::Middle); break;
    case 3: headless::press(window, x, y, headless::Button::Secondary); break;
    case 4: headless::turnWheel(window, x, y, 120); break; // away from the user
    case 5: headless::turnWheel(window, x, y, -120); break;
    default: break;
    }
}

void Entry::keyPressed(uint32_t keysym) {
    if (!field || headless::focusedEditField() != field) return;
    switch (keysym) {
    case kKeyReturn:
    case kKeyPadEnter: headless::pressKey(headless::EditKey::Enter); break;
    case kKeyEscape: headless::cancelEditField(); break;
    case kKeyBackSpace: headless::pressKey(headless::EditKey::Backspace); break;
    case kKeyDelete:
    case kKeyPadDelete: headless::pressKey(headless::EditKey::Delete); break;
    case kKeyLeft:
    case kKeyPadLeft: headless::pressKey(headless::EditKey::Left); break;
    case kKeyRight:
    case kKeyPadRight: headless::pressKey(headless::EditKey::Right); break;
    case kKeyHome:
    case kKeyPadHome: headless::pressKey(headless::EditKey::Home); break;
    case kKeyEnd:
    case kKeyPadEnd: headless::pressKey(headless::EditKey::End); break;
    default:
        // The characters a label holds: printable ASCII and Latin-1 (keysyms equal their codes).
        if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
            const char text[2] = {char(keysym), 0};
            headless::typeText(text);
        }
        break;
    }
    if (field) redrawField(); // still open: show the change
}

void Entry::focusLost() {
    if (field && headless::focusedEditField() == field) headless::setKeyboardFocus(nullptr);
}

// The display table.

int isWindow(const void* handle) {
    if (Entry* e = find(handle)) return e->session->usable() ? 1 : 0;
    const uintptr_t id = reinterpret_cast<uintptr_t>(handle);
    if (id == 0 || id > kMaxWindowId) return 0;
    // One probe at a time: an earlier one that no stand-in took is dropped.
    std::erase_if(entries(), [](const auto& p) { return !p->client && !p->pumping; });
    auto session = Session::open(uint32_t(id), kConnectTimeoutMs);
    if (!session) return 0;
    auto entry = std::make_unique<Entry>();
    entry->handle = handle;
    entry->session = std::move(session);
    entries().push_back(std::move(entry));
    return 1;
}

int windowSize(const void* handle, int32_t* width, int32_t* height) {
    Entry* e = find(handle);
    int32_t w = 0, h = 0;
    if (!e || !width || !height || !e->session->hostSize(w, h)) return 0;
    *width = w;
    *height = h;
    return 1;
}

int resizeWindow(const void* handle, int32_t width, int32_t height) {
    Entry* e = find(handle);
    return e && e->session->resizeHost(width, height) ? 1 : 0;
}

uint32_t clockTicks() { return tickCount(); }
void clockSleep(uint32_t milliseconds) { sleep(milliseconds); }

void present(const void* handle, int32_t x, int32_t y, int32_t width, int32_t height,
             const uint32_t* pixels, int32_t stride) {
    if (Entry* e = find(handle))
        e->session->present(x, y, width, height, pixels, stride, e->field ? &overlayField : nullptr, e);
}

int attach(const void* handle, const RvHeadlessClient* client) {
    Entry* e = find(handle);
    if (!e || e->client || !client) return 0;
    e->client = client;
    attachedCount.fetch_add(1);
    return 1;
}

void detach(const void* handle, const RvHeadlessClient* client) {
    Entry* e = find(handle);
    if (!e || e->client != client) return;
    e->detached = true;
    e->client = nullptr;
    attachedCount.fetch_sub(1);
    if (pointerEntry == e) pointerEntry = nullptr;
    if (e->pumping == 0) erase(e); // else the pump ends it when it returns
}

const RvHeadlessDisplay table = {
    kHeadlessDisplayVersion, sizeof(RvHeadlessDisplay), &isWindow, &windowSize, &resizeWindow,
    &clockTicks, &clockSleep, &present, &attach, &detach,
};

Entry* entryOfField(Window field) {
    for (auto& e : entries())
        if (e->field == field && !e->detached) return e.get();
    return nullptr;
}

} // namespace

const RvHeadlessDisplay* display() { return &table; }

uint32_t shownWindow(const void* handle) {
    const Entry* e = find(handle);
    return e && e->session->usable() ? e->session->window() : 0;
}

bool active() { return attachedCount.load() > 0; }

uint32_t tickCount() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Entry* pointerOwner() {
    if (pointerEntry) return pointerEntry;
    for (auto& candidate : entries())
        if (candidate->client) return candidate.get();
    return nullptr;
}

void pointerButtons(RawMouseState& state) {
    if (Entry* e = pointerOwner()) state = e->session->readButtons();
}

void pointerPosition(int& x, int& y) {
    Entry* e = pointerOwner();
    if (!e) return;
    int32_t px = 0, py = 0;
    e->session->readPosition(px, py);
    int32_t left = 0, top = 0;
    if (Window window = e->frameWindow()) {
        const IRect r = windowScreenRect(window);
        left = r.left;
        top = r.top;
    }
    x = left + px;
    y = top + py;
}

void processEvents(const void* handle) {
    Entry* e = find(handle);
    if (!e || !e->client) return;
    // Inside a mouse loop of an event delivered here, only the pointer state and paint move on.
    const bool deliver = e->pumping == 0;
    ++e->pumping;
    e->session->readEvents(*e, deliver);
    if (!e->detached && e->client) e->client->pump(e->client->context);
    if (--e->pumping == 0 && e->detached) erase(e);
}

void editFieldOpened(Window field) {
    headless::EditFieldInfo info;
    if (!headless::editFieldInfo(field, info)) return;
    for (auto& e : entries()) {
        Window window = e->frameWindow();
        if (!window || e->detached) continue;
        const IRect r = windowScreenRect(window);
        if (info.screenRect.left < r.left || info.screenRect.left >= r.right ||
            info.screenRect.top < r.top || info.screenRect.top >= r.bottom)
            continue;
        e->field = field;
        e->session->takeFocus();
        e->redrawField();
        return;
    }
}

void editFieldClosed(Window field) {
    if (Entry* e = entryOfField(field)) {
        e->field = nullptr;
        e->session->returnFocus();
        e->redrawField();
    }
}

} // namespace platform::x11
