// The scale factors of frame windows and of the memory surfaces made compatible with them, and
// the system's factor for a window's screen. The process's DPI awareness is never touched: a host
// that is not DPI-aware gets 96 dots per inch from the calls below (factor 1) and Windows
// stretches its windows, ours among them.
#include "platform/Lasting.h"
#include "platform/Window.h"
#include "platform/win32/Win32Common.h"
#include "scale/ScaleFactor.h"

#include <atomic>
#include <map>
#include <mutex>

namespace platform {

using namespace win32;

namespace {

// Handles (frame windows, memory surfaces) drawn at a factor other than 1.
struct Factors {
    std::mutex lock;
    std::map<const void*, double> byHandle;
    std::atomic<bool> any{false}; // while none is there, no drawing call looks further
};

constinit Lasting<Factors> scaled;

Factors& factors() { return scaled.get(); }

} // namespace

namespace win32 {

void rememberScale(const void* handle, double factor) {
    Factors& f = factors();
    std::lock_guard<std::mutex> guard(f.lock);
    const scale::DeviceMap map(factor);
    if (map.identity()) f.byHandle.erase(handle);
    else f.byHandle[handle] = map.factor();
    f.any = !f.byHandle.empty();
}

void forgetScale(const void* handle) { rememberScale(handle, 1.0); }

scale::DeviceMap mapOf(const void* handle) {
    Factors& f = factors();
    if (!handle || !f.any) return {};
    std::lock_guard<std::mutex> guard(f.lock);
    const auto found = f.byHandle.find(handle);
    return found == f.byHandle.end() ? scale::DeviceMap() : scale::DeviceMap(found->second);
}

scale::DeviceMap mapOfSurface(HDC surface) {
    if (!surface || !factors().any) return {};
    // A window's surface goes by its window; a memory surface by itself.
    if (HWND window = WindowFromDC(surface)) return mapOf(window);
    return mapOf(surface);
}

} // namespace win32

scale::DeviceMap surfaceMap(Surface s) { return mapOfSurface(dc(s)); }
scale::DeviceMap windowMap(Window w) { return mapOf(hwnd(w)); }
void setWindowScale(Window w, double factor) {
    if (w) rememberScale(hwnd(w), factor);
}

std::optional<double> systemScale(void* parent) {
    HWND window = static_cast<HWND>(parent);
    if (window && !IsWindow(window)) window = nullptr;
    // Windows 10 1607 and later; looked up, so that older systems load the module too.
    HMODULE user = GetModuleHandleA("user32.dll");
    using DpiForWindow = UINT(WINAPI*)(HWND);
    using DpiForSystem = UINT(WINAPI*)();
    UINT dpi = 0;
    if (window) {
        if (auto forWindow = reinterpret_cast<DpiForWindow>(
                reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow"))))
            dpi = forWindow(window);
    } else if (auto forSystem = reinterpret_cast<DpiForSystem>(
                   reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForSystem")))) {
        dpi = forSystem();
    }
    if (dpi == 0) { // the window's surface (the screen's without a window)
        HDC surface = GetDC(window);
        if (surface) {
            dpi = UINT(GetDeviceCaps(surface, LOGPIXELSX));
            ReleaseDC(window, surface);
        }
    }
    return dpi > 0 ? scale::scaleOfDpi(double(dpi)) : std::nullopt;
}

} // namespace platform
