/*
 * Adapts the function table a host process offers to the software renderer's display interface.
 * The constructor keeps the table only when it is complete, and every method answers nothing,
 * claims nothing or does nothing without it. attach wraps a handle in a HostedWindow, which gives
 * the host a pump callback whose context is the window itself. That callback reaches its window
 * only through the shared list of live windows, so a pump for a window already destroyed does
 * nothing. The process's display is looked up once through a global symbol and kept in Lasting
 * storage.
 */
#include "platform/headless/HostedDisplay.h"

#include "platform/Lasting.h"

#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace platform::headless {
namespace {

// A table that is older, shorter than this struct or missing any function is refused whole, so the
// methods below call each function without checking it.
bool complete(const RvHeadlessDisplay* d) {
    return d && d->version >= kHeadlessDisplayVersion && d->size >= sizeof(RvHeadlessDisplay) &&
           d->isWindow && d->windowSize && d->resizeWindow && d->tickCount && d->sleep &&
           d->present && d->attach && d->detach;
}

class HostedWindow;
constinit Lasting<std::vector<HostedWindow*>> liveWindows;

// A host window lent to the renderer. The host pumps it through the client registered with the
// window; a host that pumps a client after detaching it reaches nothing.
class HostedWindow final : public software::DisplayWindow {
public:
    HostedWindow(const RvHeadlessDisplay& table, const void* handle,
                 software::DisplayClient& client)
        : table(table), handle(handle), client(client) {
        registration.context = this;
        registration.pump = &pumpClient;
        // Listed before the host learns of the window and, in the destructor, erased before
        // detaching, so a pump arriving during either step finds no window to paint.
        liveWindows->push_back(this);
    }
    ~HostedWindow() override {
        std::erase(liveWindows.get(), this);
        if (attached) table.detach(handle, &registration);
    }
    // Only an answer of exactly 1 counts as attached; the destructor detaches only in that case.
    bool attachTo() { return attached = table.attach(handle, &registration) == 1; }

    bool size(int32_t& width, int32_t& height) override {
        return table.windowSize(handle, &width, &height) != 0;
    }
    bool resize(int32_t width, int32_t height) override {
        return table.resizeWindow(handle, width, height) == 1;
    }
    void present(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                 int32_t stride) override {
        if (table.isWindow(handle) != 1) return; // the host closed it under us
        table.present(handle, x, y, width, height, pixels, stride);
    }

private:
    static void pumpClient(void* context) {
        // The context is compared as a plain pointer and dereferenced only once it is found in the
        // list.
        const auto& windows = liveWindows.get();
        if (std::find(windows.begin(), windows.end(), context) != windows.end())
            static_cast<HostedWindow*>(context)->client.paintPending();
    }

    const RvHeadlessDisplay& table;
    const void* handle;
    software::DisplayClient& client;
    RvHeadlessClient registration{};
    bool attached = false;
};

} // namespace

HostedDisplay::HostedDisplay(const RvHeadlessDisplay* table)
    : table(complete(table) ? table : nullptr) {}

const RvHeadlessDisplay* HostedDisplay::lookUp() {
    void* symbol = dlsym(RTLD_DEFAULT, RV_HEADLESS_DISPLAY_SYMBOL);
    if (!symbol) return nullptr;
    return reinterpret_cast<RvHeadlessDisplayProc>(symbol)(kHeadlessDisplayVersion);
}

namespace {
struct ProcessDisplay {
    HostedDisplay display{HostedDisplay::lookUp()};
};
constinit Lasting<ProcessDisplay> processDisplay;
} // namespace

HostedDisplay& HostedDisplay::ofProcess() { return processDisplay->display; }

bool HostedDisplay::vouchesFor(const void* handle) {
    return table && handle && table->isWindow(handle) == 1;
}

std::unique_ptr<software::DisplayWindow> HostedDisplay::attach(const void* handle,
                                                               software::DisplayClient& client) {
    if (!table) return nullptr;
    auto window = std::make_unique<HostedWindow>(*table, handle, client);
    // On a refused attach the unique_ptr destroys the window here, which takes it off the list
    // without calling detach.
    if (!window->attachTo()) return nullptr;
    return window;
}

software::SessionClaim HostedDisplay::sessionClaim() const {
    return table ? software::SessionClaim::Host : software::SessionClaim::None;
}

std::optional<double> HostedDisplay::screenScale(const void*) {
    return table ? std::optional<double>(1.0) : std::nullopt;
}

uint32_t HostedDisplay::tickCount() { return table ? table->tickCount() : 0; }

void HostedDisplay::sleep(uint32_t milliseconds) {
    if (table) table->sleep(milliseconds);
}

} // namespace platform::headless
