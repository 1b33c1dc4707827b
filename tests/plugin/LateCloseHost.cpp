// A host that keeps its plug-ins in a static object and ends them from that object's destructor,
// at exit, as some hosts do. The object is made before the modules are loaded, so the modules'
// own static objects are destroyed before it: whatever an end needs must still be there.
// Before that, the VST 2.4 module is scanned as hosts scan: loaded, an instance with an editor
// life, unloaded again; the module loaded after that must work as new (and the first load must
// have left nothing behind, which LeakSanitizer sees in the sanitizer build).
// Left to the end: VST 2.4 instances, one with its editor open on an X window and its label field
// open, one with its editor closed after a life, one that never opened its editor; a CLAP
// instance with its editor open; the LV2 editor shown in its window.
//   plugin_late_close_host    (needs DISPLAY; the test runs it through with-xvfb)
// Prints "ended N instances" from the destructor when every end returned.
#include "host/VstAbi.h"
#include "plugin/clap/ClapAbi.h"
#include "plugin/lv2/Uris.h"

#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "late close host: %s\n", why);
    std::exit(2);
}

// The LV2 host's URIs: made before the host, so still there when it ends its instances.
std::vector<std::string> uris;

LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
    for (std::size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri) return LV2_URID(i + 1);
    uris.emplace_back(uri);
    return LV2_URID(uris.size());
}

LV2_URID_Map uridMap{nullptr, mapUri};

struct LateHost {
    std::vector<std::function<void()>> ends; // one per instance, in the order they were made
    xcb_connection_t* connection = nullptr;

    ~LateHost() {
        for (const auto& end : ends) end();
        std::printf("ended %zu instances\n", ends.size());
        std::fflush(stdout);
        if (connection) xcb_disconnect(connection);
    }
};

LateHost host; // made before main, so destroyed after everything the modules made at run time

void* load(const char* path) {
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL); // closed only after a scan
    if (!module) fail(dlerror());
    return module;
}

void* symbol(void* module, const char* name) {
    void* found = dlsym(module, name);
    if (!found) fail(name);
    return found;
}

// ---- X ---------------------------------------------------------------------------------------

xcb_screen_t* screen = nullptr;

void sync() {
    std::free(xcb_get_input_focus_reply(host.connection, xcb_get_input_focus(host.connection),
                                        nullptr));
}

uint32_t hostWindow(int16_t x, int16_t y) {
    const uint32_t window = xcb_generate_id(host.connection);
    xcb_create_window(host.connection, XCB_COPY_FROM_PARENT, window, screen->root, x, y, 250, 303,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(host.connection, window);
    sync();
    return window;
}

void click(int x, int y) {
    xcb_connection_t* c = host.connection;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, int16_t(x),
                        int16_t(y), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void idle(const std::function<void()>& step, int times) {
    for (int i = 0; i < times; ++i) {
        step();
        usleep(20000);
    }
}

// ---- VST 2.4 ---------------------------------------------------------------------------------

VstIntPtr VSTCALLBACK vstHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterGetVendorString && ptr) {
        std::snprintf(static_cast<char*>(ptr), 65, "%s", "Late Host");
        return 1;
    }
    return 0;
}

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

AEffect* newEffect(void* module) {
    auto entry = reinterpret_cast<VstPluginMainProc>(symbol(module, "VSTPluginMain"));
    AEffect* effect = entry(vstHost);
    if (!effect) fail("no effect");
    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effect, effSetBlockSize, 0, 512);
    dispatch(effect, effMainsChanged, 0, 1);
    return effect;
}

// An editor life in the window: opened, fed and drawn, closed.
void editorLife(AEffect* effect, uint32_t window) {
    if (dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(window))) != 1)
        fail("the editor did not come on screen");
    feed(effect);
    idle([effect] { dispatch(effect, effEditIdle); }, 2);
    dispatch(effect, effEditClose);
}

void endEffect(AEffect* effect) {
    dispatch(effect, effEditClose);
    dispatch(effect, effClose);
}

void scanVst(uint32_t window) {
    void* module = load(RV_PLUGIN_PATH);
    AEffect* effect = newEffect(module);
    editorLife(effect, window);
    endEffect(effect);
    dlclose(module);
}

void keepVst(uint32_t firstWindow, uint32_t secondWindow) {
    void* module = load(RV_PLUGIN_PATH);
    AEffect* open = newEffect(module);
    AEffect* closed = newEffect(module);
    AEffect* unopened = newEffect(module);
    for (AEffect* effect : {open, closed, unopened})
        host.ends.push_back([effect] { endEffect(effect); });

    // The first: open, drawn, its label field opened by a click, and left so.
    if (dispatch(open, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(firstWindow))) != 1)
        fail("the editor did not come on screen");
    feed(open);
    idle([open] { dispatch(open, effEditIdle); }, 3);
    click(20 + 125, 20 + 163);
    idle([open] { dispatch(open, effEditIdle); }, 5);

    // The second: an editor life of its own in a window of its own, closed again.
    editorLife(closed, secondWindow);
}

// ---- CLAP ------------------------------------------------------------------------------------

constexpr clap_id kTimer = 7;

const clap_host_timer_support clapTimers{
    [](const clap_host*, uint32_t, clap_id* id) {
        *id = kTimer;
        return true;
    },
    [](const clap_host*, clap_id) { return true; }};

const clap_host clapHost{kClapVersion,
                         nullptr,
                         "Late Host",
                         "Late",
                         "",
                         "1",
                         [](const clap_host*, const char* id) -> const void* {
                             return std::strcmp(id, kClapExtTimerSupport) == 0 ? &clapTimers
                                                                                : nullptr;
                         },
                         [](const clap_host*) {},
                         [](const clap_host*) {},
                         [](const clap_host*) {}};

// The plug-in with its editor open in the window and drawn on its timer; the end destroys the
// editor and the plug-in and lets the module go, as a host does.
void keepClap(uint32_t window) {
    void* module = load(RV_CLAP_PATH);
    const auto* entry = static_cast<const clap_plugin_entry*>(symbol(module, kClapEntrySymbol));
    if (!entry->init(RV_CLAP_PATH)) fail("the CLAP entry refused");
    const auto* factory =
        static_cast<const clap_plugin_factory*>(entry->get_factory(kClapPluginFactoryId));
    const clap_plugin* plugin =
        factory->create_plugin(factory, &clapHost, factory->get_plugin_descriptor(factory, 0)->id);
    if (!plugin || !plugin->init(plugin)) fail("no CLAP plug-in");
    const auto* gui = static_cast<const clap_plugin_gui*>(plugin->get_extension(plugin, kClapExtGui));
    const auto* timers = static_cast<const clap_plugin_timer_support*>(
        plugin->get_extension(plugin, kClapExtTimerSupport));
    host.ends.push_back([entry, plugin, gui] {
        gui->destroy(plugin);
        plugin->destroy(plugin);
        entry->deinit();
    });
    clap_window parent{};
    parent.api = kClapWindowApiX11;
    parent.x11 = window;
    if (!gui->create(plugin, kClapWindowApiX11, false) || !gui->set_parent(plugin, &parent) ||
        !gui->show(plugin))
        fail("the CLAP editor did not open");
    idle([plugin, timers] { timers->on_timer(plugin, kTimer); }, 3);
}

// ---- LV2 -------------------------------------------------------------------------------------

// The editor in the window, idled; the end cleans it up.
void keepLv2(uint32_t window) {
    void* module = load(RV_LV2_UI_PATH);
    using Entry = const LV2UI_Descriptor* (*)(uint32_t);
    const LV2UI_Descriptor* ui = reinterpret_cast<Entry>(symbol(module, "lv2ui_descriptor"))(0);
    const auto* idleInterface =
        static_cast<const LV2UI_Idle_Interface*>(ui->extension_data(LV2_UI__idleInterface));
    const LV2_Feature map{LV2_URID__map, &uridMap};
    const LV2_Feature parent{LV2_UI__parent, reinterpret_cast<void*>(uintptr_t(window))};
    const LV2_Feature* features[] = {&map, &parent, nullptr};
    LV2UI_Widget widget = nullptr;
    const LV2UI_Write_Function write = [](LV2UI_Controller, uint32_t, uint32_t, uint32_t,
                                          const void*) {};
    LV2UI_Handle handle = ui->instantiate(ui, lv2plugin::kPluginUri, RV_LV2_BUNDLE_PATH, write,
                                          nullptr, &widget, features);
    if (!handle) fail("the LV2 editor did not open");
    host.ends.push_back([ui, handle] { ui->cleanup(handle); });
    idle([idleInterface, handle] { idleInterface->idle(handle); }, 3);
}

} // namespace

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) fail("no X display");
    host.connection = c;
    screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;

    const uint32_t first = hostWindow(20, 20);
    scanVst(first);
    keepVst(first, hostWindow(300, 20));
    keepClap(hostWindow(580, 20));
    keepLv2(hostWindow(20, 360));
    return 0;
}
