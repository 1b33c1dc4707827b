// A host that keeps its plug-ins in a static object and closes them from that object's
// destructor, at exit, as some hosts do. The object is made before the module is loaded, so the
// module's own static objects are destroyed before it: whatever a close needs must still be there.
// One instance goes with its editor open on an X window and its label field open, one with its
// editor closed after a life, one that never opened its editor.
//   plugin_late_close_host    (needs DISPLAY; the test runs it through with-xvfb)
// Prints "closed N instances" from the destructor when every close returned.
#include "host/VstAbi.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterGetVendorString && ptr) {
        std::snprintf(static_cast<char*>(ptr), 65, "%s", "Late Host");
        return 1;
    }
    return 0;
}

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "late close host: %s\n", why);
    std::exit(2);
}

struct LateHost {
    std::vector<AEffect*> effects;
    xcb_connection_t* connection = nullptr;

    ~LateHost() {
        for (AEffect* effect : effects) {
            effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        }
        std::printf("closed %zu instances\n", effects.size());
        std::fflush(stdout);
        if (connection) xcb_disconnect(connection);
    }
};

LateHost host; // made before main, so destroyed after everything the module made at run time

VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                   void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void feed(AEffect* effect) {
    std::vector<float> left(512, 0.5f), right(512, -1.5f), out0(512), out1(512);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {out0.data(), out1.data()};
    effect->processReplacing(effect, in, out, 512);
}

void idle(AEffect* effect, int times) {
    for (int i = 0; i < times; ++i) {
        dispatch(effect, effEditIdle);
        usleep(20000);
    }
}

void sync(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace

int main() {
    void* module = dlopen(RV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL); // never closed: the host exits
    if (!module) fail(dlerror());
    auto entry = reinterpret_cast<VstPluginMainProc>(dlsym(module, "VSTPluginMain"));
    if (!entry) fail("no VSTPluginMain");
    for (int i = 0; i < 3; ++i) {
        AEffect* effect = entry(hostCallback);
        if (!effect) fail("no effect");
        host.effects.push_back(effect);
        dispatch(effect, effOpen);
        dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
        dispatch(effect, effSetBlockSize, 0, 512);
        dispatch(effect, effMainsChanged, 0, 1);
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) fail("no X display");
    host.connection = c;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 20, 20, 250, 303, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(c, window);
    sync(c);

    // The first: open, drawn, its label field opened by a click, and left so.
    AEffect* open = host.effects[0];
    if (dispatch(open, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(window))) != 1)
        fail("the editor did not come on screen");
    feed(open);
    idle(open, 3);
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, 20 + 125, 20 + 163, 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync(c);
    idle(open, 5);

    // The second: an editor life of its own in a window of its own, closed again.
    AEffect* closed = host.effects[1];
    const uint32_t second = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, second, screen->root, 300, 20, 250, 303, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(c, second);
    sync(c);
    dispatch(closed, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(second)));
    feed(closed);
    idle(closed, 2);
    dispatch(closed, effEditClose);
    return 0;
}
