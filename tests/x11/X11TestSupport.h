// What the X11 editor tests share: the test's own connection to the X server (host windows,
// reading pictures back, XTEST input as a user's hand gives it) and the plug-in module loaded
// through its entry point, with a host callback that resizes the host window on request.
#pragma once

#include "host/VstAbi.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace x11test {

class XServer {
public:
    XServer(); // connects to $DISPLAY; ok() tells whether that worked
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    bool ok() const { return connection != nullptr; }
    xcb_connection_t* raw() const { return connection; }

    // A mapped top-level window at (x, y) of the screen.
    uint32_t createWindow(int x, int y, int width, int height);
    void destroyWindow(uint32_t window);
    void resizeWindow(uint32_t window, int width, int height);
    uint32_t createPixmap();
    void sync(); // a round trip: the server has handled all our requests
    std::vector<uint32_t> children(uint32_t window);
    // Size of a window; {-1, -1} when it is none.
    std::pair<int, int> size(uint32_t window);
    std::pair<int, int> rootPosition(uint32_t window);
    // The window's pixels as 0x00RRGGBB, top-down rows; empty when it cannot be read.
    std::vector<uint32_t> image(uint32_t window);
    uint32_t inputFocus();
    void focus(uint32_t window);

    // XTEST: the pointer to a point of a window, buttons, and keys (by keysym, with Shift when
    // the symbol needs it).
    void movePointer(uint32_t window, int x, int y);
    void button(int button, bool down);
    void click(uint32_t window, int x, int y, int button = 1);
    void key(uint32_t keysym, bool down);
    void typeKey(uint32_t keysym);
    void typeText(const char* text);

private:
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_key_symbols_t* symbols = nullptr;
};

// What the host saw of the plug-in and answers it.
struct HostState {
    std::vector<std::pair<int, int>> sizeRequests;
    XServer* server = nullptr;
    uint32_t window = 0; // resized on audioMasterSizeWindow
    std::function<void(int, int)> resized; // told of every audioMasterSizeWindow
};
extern HostState host;

class Plugin {
public:
    Plugin(); // loads the module and makes an instance; ok() tells whether that worked
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    bool ok() const { return effect != nullptr; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);
    VstIntPtr open(uintptr_t parent) {
        return dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent));
    }
    void idle(int times = 1);
    void close() { dispatch(effEditClose); }
    void setParameter(int index, float value) { effect->setParameter(effect, index, value); }
    float parameter(int index) { return effect->getParameter(effect, index); }
    // Loud stereo blocks, the same for every instance: needles and LEDs move.
    void feed(int blocks);
    std::string label(); // from the state chunk
    std::pair<int, int> rect();

private:
    void* module = nullptr;
    AEffect* effect = nullptr;
};

int openFileDescriptors();
// Shared memory segments this process made that still exist.
int sharedMemorySegments();

} // namespace x11test
