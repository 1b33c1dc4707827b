#include "platform/x11/X11Connect.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform::x11 {
namespace {

// The attempt outlives the caller when the server is slow: whoever comes last closes up.
struct Attempt {
    std::mutex mutex;
    std::condition_variable done;
    xcb_connection_t* connection = nullptr;
    bool finished = false;
    bool abandoned = false;
};

} // namespace

xcb_connection_t* connectBounded(int timeoutMs) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    auto attempt = std::make_shared<Attempt>();
    try {
        std::thread([attempt, display = std::string(name)] {
            xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
            std::lock_guard<std::mutex> lock(attempt->mutex);
            if (attempt->abandoned) {
                xcb_disconnect(c);
                return;
            }
            attempt->connection = c;
            attempt->finished = true;
            attempt->done.notify_all();
        }).detach();
    } catch (...) {
        return nullptr; // no thread to be had: no editor on screen
    }
    std::unique_lock<std::mutex> lock(attempt->mutex);
    if (!attempt->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return attempt->finished; })) {
        attempt->abandoned = true;
        return nullptr;
    }
    xcb_connection_t* c = attempt->connection;
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

} // namespace platform::x11
