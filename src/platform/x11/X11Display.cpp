#include "platform/x11/X11Display.h"

#include "platform/Lasting.h"
#include "platform/x11/X11Connect.h"
#include "platform/x11/X11Keymap.h"
#include "platform/x11/X11Resources.h"
#include "platform/x11/X11ServerProbe.h"
#include "platform/x11/X11Window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace platform::x11 {
namespace {

// A display where nothing listens fails at once. One that takes the connection but does not
// answer the setup within this time leaves the editor without a window for now: long enough for a
// live server on a busy machine (a DAW playing a session) to be scheduled, short enough not to
// freeze the host for long. The editor gets its window at a later idle, once the server answers.
constexpr int kConnectTimeoutMs = 500;
constexpr uintptr_t kMaxWindowId = 0x1FFFFFFF;
constexpr size_t kMaxWaiting = 64; // editors remembered as waiting for a late server

// Whether the X server at $DISPLAY answers a new connection. A server that has not answered in
// time is not given up: its probe stays (one for every editor that waits), the host windows that
// asked wait for it, and their editors look again at idle, without waiting, until it answers or
// fails. While it is late, an editor that asks does not wait either: it joins the others.
class ServerAnswer {
public:
    bool answers(const void* handle) {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name || (late && late->display() != name)) forget();
        if (!name || !*name) return false;
        ServerProbe::State state;
        if (late) {
            state = late->wait(0);
        } else {
            auto probe = std::make_unique<ServerProbe>(name);
            state = probe->wait(kConnectTimeoutMs);
            if (state == ServerProbe::State::Waiting) late = std::move(probe);
        }
        std::erase(waiting, handle);
        if (state == ServerProbe::State::Waiting) {
            if (waiting.size() >= kMaxWaiting) waiting.erase(waiting.begin());
            waiting.push_back(handle);
            return false;
        }
        if (state == ServerProbe::State::Failed || waiting.empty()) forget();
        return state == ServerProbe::State::Answered;
    }

    // The host window waited for a late server that has answered since.
    bool answeredSince(const void* handle) {
        if (!late || std::find(waiting.begin(), waiting.end(), handle) == waiting.end())
            return false;
        const ServerProbe::State state = late->wait(0);
        if (state == ServerProbe::State::Failed) forget();
        return state == ServerProbe::State::Answered;
    }

private:
    void forget() {
        late.reset();
        waiting.clear();
    }

    std::unique_ptr<ServerProbe> late; // answered or failed: its socket is closed already
    std::vector<const void*> waiting;
};

// A host window: probed (no client yet), lent to the renderer, or given back while its events
// are still being delivered (then it goes once the pump returns).
struct Entry final : PointerQueue::Receiver {
    const void* handle = nullptr;
    std::unique_ptr<X11Window> window;
    software::DisplayClient* client = nullptr;
    int pumping = 0;
    bool detached = false;

    void pressed(int32_t x, int32_t y, uint32_t button) override;
    void keyed(uint32_t keysym, uint16_t state) override;
    void focusLost() override;
};

constinit Lasting<std::vector<std::unique_ptr<Entry>>> entryList;

std::vector<std::unique_ptr<Entry>>& entries() { return entryList.get(); }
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

void Entry::pressed(int32_t x, int32_t y, uint32_t button) {
    if (!client) return;
    pointerEntry = this;
    x += window->childX();
    y += window->childY();
    switch (button) {
    case 1:
        client->pointerPressed(x, y, software::PointerButton::Primary);
        break;
    case 2:
        client->pointerPressed(x, y, software::PointerButton::Middle);
        break;
    case 3:
        client->pointerPressed(x, y, software::PointerButton::Secondary);
        break;
    case 4:
        client->wheelTurned(x, y, 1);
        break; // away from the user
    case 5:
        client->wheelTurned(x, y, -1);
        break;
    default:
        break;
    }
}

void Entry::keyed(uint32_t keysym, uint16_t state) {
    if (!client) return;
    if (const auto input = fieldInput(keysym, state)) client->keyPressed(*input);
}

void Entry::focusLost() {
    if (client) client->keyboardFocusLost();
}

// Reads and delivers the waiting events of the host window, then the renderer's paint requests
// there; never blocks. Inside a mouse loop of an event delivered here, only the pointer state and
// paint move on.
void pump(Entry* e) {
    if (!e->client) return;
    const bool deliver = e->pumping == 0;
    ++e->pumping;
    e->window->readEvents(*e, deliver);
    if (e->client) e->client->paintPending();
    if (--e->pumping == 0 && e->detached) erase(e);
}

void detach(Entry* e) {
    e->detached = true;
    e->client = nullptr;
    attachedCount.fetch_sub(1);
    if (pointerEntry == e) pointerEntry = nullptr;
    if (e->pumping == 0) erase(e); // else the pump ends it when it returns
}

class HostWindow final : public software::DisplayWindow {
public:
    explicit HostWindow(Entry& entry) : entry(entry) {}
    ~HostWindow() override { detach(&entry); }

    bool size(int32_t& width, int32_t& height) override {
        return entry.window->hostSize(width, height);
    }
    bool resize(int32_t width, int32_t height) override {
        return entry.window->resizeHost(width, height);
    }
    void present(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                 int32_t stride) override {
        entry.window->present(x, y, width, height, pixels, stride);
    }
    // The host sees its child at once, before the first paint.
    void windowCreated(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                       int32_t stride) override {
        present(x, y, width, height, pixels, stride);
    }
    // May end with this object gone (the editor closed in answer to an event): nothing after.
    void pump() override { x11::pump(&entry); }
    int eventDescriptor() const override { return entry.window->descriptor(); }
    void takeKeyboardFocus() override { entry.window->takeFocus(); }
    void returnKeyboardFocus() override { entry.window->returnFocus(); }

private:
    Entry& entry;
};

class X11Display final : public software::Display {
public:
    bool vouchesFor(const void* handle) override {
        if (Entry* e = find(handle)) return e->window->usable();
        const uintptr_t id = reinterpret_cast<uintptr_t>(handle);
        if (id == 0 || id > kMaxWindowId) return false;
        // One window vouched for at a time: an earlier one that no stand-in took is dropped.
        std::erase_if(entries(), [](const auto& p) { return !p->client && !p->pumping; });
        if (!server.answers(handle)) return false;
        auto window = X11Window::open(uint32_t(id), connectToAnswered(std::getenv("DISPLAY")));
        if (!window) return false;
        auto entry = std::make_unique<Entry>();
        entry->handle = handle;
        entry->window = std::move(window);
        entries().push_back(std::move(entry));
        return true;
    }

    std::unique_ptr<software::DisplayWindow> attach(const void* handle,
                                                    software::DisplayClient& client) override {
        Entry* e = find(handle);
        if (!e || e->client) return nullptr;
        e->client = &client;
        attachedCount.fetch_add(1);
        return std::make_unique<HostWindow>(*e);
    }

    // The host window's screen as its connection sees it; without one, $DISPLAY's first screen.
    std::optional<double> screenScale(const void* handle) override {
        if (!handle) return defaultScreenScale(kConnectTimeoutMs);
        Entry* e = find(handle);
        return e ? e->window->screenScale() : std::nullopt;
    }
    bool answeredSince(const void* handle) override { return server.answeredSince(handle); }

    software::SessionClaim sessionClaim() const override {
        return attachedCount.load() > 0 ? software::SessionClaim::Screen
                                        : software::SessionClaim::None;
    }

    uint32_t tickCount() override {
        using namespace std::chrono;
        return uint32_t(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    void sleep(uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    // The buttons and modifiers, or the pointer position in the host window, as the server's
    // events in their order give them to a mouse loop (PointerQueue).
    RawMouseState pointerButtons() override {
        Entry* e = pointerOwner();
        return e ? e->window->readButtons() : RawMouseState{};
    }

    void pointerPosition(int32_t& x, int32_t& y) override {
        x = y = 0;
        if (Entry* e = pointerOwner()) {
            e->window->readPosition(x, y);
            x += e->window->childX();
            y += e->window->childY();
        }
    }

private:
    ServerAnswer server;

    static Entry* pointerOwner() {
        if (pointerEntry) return pointerEntry;
        for (auto& candidate : entries())
            if (candidate->client) return candidate.get();
        return nullptr;
    }
};

} // namespace

uint32_t shownWindow(const void* handle) {
    const Entry* e = find(handle);
    return e && e->window->usable() ? e->window->childWindow() : 0;
}

namespace {
constinit Lasting<X11Display> moduleDisplay;
} // namespace

software::Display& display() { return moduleDisplay.get(); }

} // namespace platform::x11
