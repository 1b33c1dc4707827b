// The headless display vuhost offers to plug-ins built with the headless backend, and its windows.
#include "EditorWindow.h"
#include "EditorWindowX11.h"

#include "Error.h"
#include "platform/headless/HeadlessDisplay.h"

#include <algorithm>
#include <vector>

namespace vuhost {

namespace {

constexpr std::uint32_t kClockStart = 1000; // where the virtual clock starts, in milliseconds

// One window of the headless display: image is its client area as last presented, and clients are
// the parts pumped on each pass of the host's loop.
struct DisplayWindow {
    Image image;
    std::vector<const RvHeadlessClient*> clients;
};

struct Display {
    std::vector<std::unique_ptr<DisplayWindow>> windows;
    std::uint32_t clock = kClockStart;
};

// One display per process, made on first use; its windows and virtual clock are shared by every
// HeadlessEditorWindow and by the plug-in's calls through kDisplay.
Display& display() {
    static Display d;
    return d;
}

// A handle counts only when it is one of ours; it is compared, never dereferenced, before that.
DisplayWindow* find(const void* handle) {
    for (auto& w : display().windows)
        if (w.get() == handle) return w.get();
    return nullptr;
}

int isWindow(const void* handle) { return find(handle) ? 1 : 0; }

int windowSize(const void* handle, int32_t* width, int32_t* height) {
    DisplayWindow* w = find(handle);
    if (!w) return 0;
    if (width) *width = w->image.width;
    if (height) *height = w->image.height;
    return 1;
}

int resizeWindow(const void* handle, int32_t width, int32_t height) {
    DisplayWindow* w = find(handle);
    // The same 1 to 16384 range that EditorWindow::create accepts; a refusal leaves the image
    // untouched and answers 0.
    if (!w || width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
    if (width != w->image.width || height != w->image.height) {
        Image resized(width, height);
        // The old image is pasted at the new one's origin, so presented content survives a resize
        // instead of going blank.
        resized.paste(w->image, 0, 0);
        w->image = std::move(resized);
    }
    return 1;
}

uint32_t tickCount() { return display().clock; }
// The virtual clock moves only when the plug-in sleeps or waitUntil moves it: a sleep of 20 ms
// raises tickCount() by exactly 20 with no real waiting.
void sleep(uint32_t milliseconds) { display().clock += milliseconds; }

void present(const void* handle, int32_t x, int32_t y, int32_t width, int32_t height,
             const uint32_t* pixels, int32_t stride) {
    DisplayWindow* w = find(handle);
    // Empty rectangles, missing pixels and a stride shorter than a row are ignored. Stride counts
    // pixels, so row r starts at pixels[r * stride].
    if (!w || !pixels || width <= 0 || height <= 0 || stride < width) return;
    for (int32_t row = 0; row < height; ++row) {
        const int32_t ty = y + row;
        if (ty < 0 || ty >= w->image.height) continue;
        // Pixels outside the window are skipped one by one rather than the call being refused. The
        // top byte is forced to 0xFF, so every stored pixel is opaque.
        for (int32_t col = 0; col < width; ++col) {
            const int32_t tx = x + col;
            if (tx >= 0 && tx < w->image.width)
                w->image.at(tx, ty) = 0xFF000000u | pixels[std::size_t(row) * std::size_t(stride) + std::size_t(col)];
        }
    }
}

int attach(const void* handle, const RvHeadlessClient* client) {
    DisplayWindow* w = find(handle);
    if (!w || !client || !client->pump) return 0;
    // Attaching the same client twice keeps one entry, so it is pumped once per pass.
    if (std::find(w->clients.begin(), w->clients.end(), client) == w->clients.end())
        w->clients.push_back(client);
    return 1;
}

// An unknown handle does nothing; every entry equal to client is removed.
void detach(const void* handle, const RvHeadlessClient* client) {
    if (DisplayWindow* w = find(handle)) std::erase(w->clients, client);
}

// The function table the plug-in finds through rvHeadlessDisplay; its version and size come first.
const RvHeadlessDisplay kDisplay = {kHeadlessDisplayVersion, sizeof(RvHeadlessDisplay),
                                    isWindow, windowSize, resizeWindow, tickCount, sleep,
                                    present, attach, detach};

class HeadlessEditorWindow final : public EditorWindow {
public:
    // start_ is the display clock at creation, so elapsed() and waitUntil() count from 0 for this
    // window even after other windows have moved the shared clock.
    HeadlessEditorWindow(int width, int height) : start_(display().clock) {
        auto w = std::make_unique<DisplayWindow>();
        w->image = Image(width, height);
        window_ = w.get();
        display().windows.push_back(std::move(w));
    }
    ~HeadlessEditorWindow() override {
        // Once its DisplayWindow is gone, find() no longer matches the old handle, so the
        // plug-in's calls with it fail or do nothing.
        std::erase_if(display().windows, [this](const auto& w) { return w.get() == window_; });
    }
    void* handle() const override { return window_; }
    bool resize(int width, int height) override { return resizeWindow(window_, width, height) == 1; }
    int width() const override { return window_->image.width; }
    int height() const override { return window_->image.height; }
    void pump() override {
        // A client may detach while it is pumped: walk a copy, and skip the ones gone since.
        const auto clients = window_->clients;
        for (const RvHeadlessClient* c : clients)
            if (std::find(window_->clients.begin(), window_->clients.end(), c) != window_->clients.end())
                c->pump(c->context);
    }
    Image capture() override { return window_->image; }
    std::uint32_t elapsed() const override { return display().clock - start_; }
    void waitUntil(std::uint32_t ms) override {
        // The signed difference allows for 32-bit wrap. With start_ 1000 and the clock at 1500,
        // waitUntil(300) leaves the clock alone and waitUntil(800) sets it to 1800. Either way the
        // clients are pumped once.
        const std::uint32_t target = start_ + ms;
        if (int32_t(target - display().clock) > 0) display().clock = target;
        pump();
    }
    const char* clockKind() const override { return "virtual"; }

private:
    DisplayWindow* window_ = nullptr;
    std::uint32_t start_;
};

} // namespace

std::unique_ptr<EditorWindow> EditorWindow::create(int width, int height, System system) {
    // Sizes outside 1 to 16384 are refused before any window is made, whichever system is asked
    // for.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw Error("cannot make a host window of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels");
    if (system == System::X11) return createX11EditorWindow(width, height);
    return std::make_unique<HeadlessEditorWindow>(width, height);
}

} // namespace vuhost

// The display's one entry: exported from the executable (see tools/vuhost/CMakeLists.txt), found
// by the plug-in's headless backend at run time.
extern "C" __attribute__((visibility("default"))) const RvHeadlessDisplay*
rvHeadlessDisplay(uint32_t version) {
    // Any version of 1 or above gets this table; 0 gets null.
    return version >= 1 ? &vuhost::kDisplay : nullptr;
}
