/*
 * Gives the X11 editor tests a connection of their own to the X server and a loaded instance of
 * the plug-in module. XServer wraps one xcb connection: each request that changes the server ends
 * in sync(), so the server has handled it before the call returns, readers free their replies
 * after use, and input goes through XTEST at screen positions. Plugin loads the module, calls its
 * entry point with hostCallback and readies the instance for processing. The two meet through the
 * shared host state: a test sets host.server and host.window, and a size request from the plug-in
 * then resizes that window.
 */
#include "X11TestSupport.h"

#include <xcb/xtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace x11test {

// Shared by every Plugin in the process, since hostCallback is a free function with no way back to
// a test; a test points server and window at its host window and may set resized.
HostState host;

namespace {
// Holds a reply that xcb allocated with malloc and frees it when the scope ends, so every early
// return in the readers below still releases it.
template <class T> struct Freed {
    T* p;
    ~Freed() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};
// Lets the reply type be deduced, so callers write freed(xcb_..._reply(...)) without naming the
// reply struct.
template <class T> Freed<T> freed(T* p) { return {p}; }

// The left Shift keysym, held around a symbol that sits in the shifted column of its key.
constexpr uint32_t kShiftL = 0xFFE1;
} // namespace

// On a failed connection the members stay null, which ok() reports; xcb still returns an object on
// failure, so it is disconnected at once.
XServer::XServer() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    connection = c;
    // Takes the first screen of the setup, since xcb_connect is given no screen number to pick
    // another.
    screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    symbols = xcb_key_symbols_alloc(c);
}

XServer::~XServer() {
    if (symbols) xcb_key_symbols_free(symbols);
    if (connection) xcb_disconnect(connection);
}

uint32_t XServer::createWindow(int x, int y, int width, int height) {
    const uint32_t w = xcb_generate_id(connection);
    const uint32_t values[1] = {screen->black_pixel};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(x), int16_t(y),
                      uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    // Mapped and followed by a round trip, so a plug-in opened on the window next finds it
    // existing and mapped.
    xcb_map_window(connection, w);
    sync();
    return w;
}

void XServer::destroyWindow(uint32_t window) {
    xcb_destroy_window(connection, window);
    sync();
}

void XServer::resizeWindow(uint32_t window, int width, int height) {
    const uint32_t size[2] = {uint32_t(width), uint32_t(height)};
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size);
    sync();
}

uint32_t XServer::createPixmap() {
    const uint32_t p = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, p, screen->root, 8, 8);
    sync();
    return p;
}

// The server answers requests in order, so once this GetInputFocus reply arrives every earlier
// request has been handled; the reply itself is freed unread.
void XServer::sync() {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

std::vector<uint32_t> XServer::children(uint32_t window) {
    auto tree = freed(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree) return {};
    const xcb_window_t* list = xcb_query_tree_children(tree.p);
    return {list, list + xcb_query_tree_children_length(tree.p)};
}

std::pair<int, int> XServer::size(uint32_t window) {
    auto g = freed(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    return g ? std::make_pair(int(g->width), int(g->height)) : std::make_pair(-1, -1);
}

std::pair<int, int> XServer::rootPosition(uint32_t window) {
    auto t = freed(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, screen->root, 0, 0), nullptr));
    return t ? std::make_pair(int(t->dst_x), int(t->dst_y)) : std::make_pair(0, 0);
}

// Reads the whole window in Z format with all planes; only 4 bytes a pixel is accepted, e.g.
// 250×303 needs 303,000 bytes, and any other length gives an empty vector.
std::vector<uint32_t> XServer::image(uint32_t window) {
    const auto [width, height] = size(window);
    if (width <= 0) return {};
    auto reply = freed(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width),
                      uint16_t(height), ~0u),
        nullptr));
    if (!reply || xcb_get_image_data_length(reply.p) != width * height * 4) return {};
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    std::memcpy(pixels.data(), xcb_get_image_data(reply.p), pixels.size() * 4);
    // The top byte is dropped so pictures compare by colour alone.
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

uint32_t XServer::inputFocus() {
    auto f = freed(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return f ? f->focus : 0;
}

void XServer::focus(uint32_t window) {
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync();
}

// XTEST motion is given in root coordinates, so the window-relative point is offset by the
// window's place on the screen.
void XServer::movePointer(uint32_t window, int x, int y) {
    const auto [rx, ry] = rootPosition(window);
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root,
                        int16_t(rx + x), int16_t(ry + y), 0);
    sync();
}

// Carries no window: the press goes wherever the pointer already is, which is why click moves it
// first.
void XServer::button(int b, bool down) {
    xcb_test_fake_input(connection, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, uint8_t(b),
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void XServer::click(uint32_t window, int x, int y, int b) {
    movePointer(window, x, y);
    button(b, true);
    button(b, false);
}

// Uses the first keycode that carries the keysym; an unmapped keysym is skipped without any
// failure.
void XServer::key(uint32_t keysym, bool down) {
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    if (!codes) return;
    const xcb_keycode_t code = codes[0];
    std::free(codes);
    xcb_test_fake_input(connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void XServer::typeKey(uint32_t keysym) {
    // Shift when the symbol sits in the shifted column of its key.
    bool shift = false;
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym)) {
        shift = xcb_key_symbols_get_keysym(symbols, codes[0], 0) != keysym;
        std::free(codes);
    }
    if (shift) key(kShiftL, true);
    key(keysym, true);
    key(keysym, false);
    if (shift) key(kShiftL, false);
}

// Each byte is passed as a keysym, which for printable ASCII is the same number.
void XServer::typeText(const char* text) {
    for (const char* c = text; *c; ++c) typeKey(uint8_t(*c));
}

namespace {
// Answers only the version, the sizeWindow capability and size requests; a size request carries
// the width in index and the height in value, is recorded, applied to host.window when a test set
// one, passed on to resized, and answered 1 so the plug-in takes it as granted. Every other opcode
// gets 0.
VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                   void* ptr, float) {
    switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterCanDo:
        return ptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0 ? 1 : 0;
    case audioMasterSizeWindow:
        host.sizeRequests.push_back({index, int(value)});
        if (host.server && host.window) host.server->resizeWindow(host.window, index, int(value));
        if (host.resized) host.resized(index, int(value));
        return 1;
    default: return 0;
    }
}
} // namespace

Plugin::Plugin() {
    // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than in the
    // middle of a test.
    module = dlopen(RV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!module) return;
    auto entry = reinterpret_cast<VstPluginMainProc>(dlsym(module, "VSTPluginMain"));
    if (entry) effect = entry(hostCallback);
    // Open, then sample rate and block size, then mains on, so the instance can process and draw
    // right after construction.
    if (effect) {
        dispatch(effOpen);
        dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        dispatch(effSetBlockSize, 0, 512);
        dispatch(effMainsChanged, 0, 1);
    }
}

// The editor is closed before the instance, in case a test left it open, and the module is
// unloaded last because the effect's code lives in it.
Plugin::~Plugin() {
    if (effect) {
        dispatch(effEditClose);
        dispatch(effClose);
    }
    if (module) dlclose(module);
}

VstIntPtr Plugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void Plugin::idle(int times) {
    for (int i = 0; i < times; ++i) dispatch(effEditIdle);
}

// The same signal in every block: the left sine at 1.2, above full scale, the right at 0.6, so
// meters move; the output is discarded.
void Plugin::feed(int blocks) {
    std::vector<float> left(512), right(512), outL(512), outR(512);
    for (int i = 0; i < 512; ++i) {
        left[i] = float(std::sin(i * 0.05)) * 1.2f;
        right[i] = float(std::sin(i * 0.07)) * 0.6f;
    }
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (int b = 0; b < blocks; ++b) effect->processReplacing(effect, in, out, 512);
}

// The chunk's text starts after a 20-byte header and is read up to its first null or the chunk's
// end; a chunk of 20 bytes or less, or none, gives an empty string.
std::string Plugin::label() {
    void* data = nullptr;
    const VstIntPtr n = dispatch(effGetChunk, 0, 0, &data);
    if (n <= 20 || !data) return "";
    const char* text = static_cast<const char*>(data) + 20;
    return std::string(text, strnlen(text, size_t(n - 20)));
}

// Width and height from the ERect the plug-in points to; {0, 0} when it points to none.
std::pair<int, int> Plugin::rect() {
    ERect* r = nullptr;
    dispatch(effEditGetRect, 0, 0, &r);
    return r ? std::make_pair(r->right - r->left, r->bottom - r->top) : std::make_pair(0, 0);
}

// Counts every entry, including . and .. and the descriptor opendir itself holds, so only
// differences between two counts mean something.
int openFileDescriptors() {
    int count = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++count;
        closedir(d);
    }
    return count;
}

// Reads the kernel's list of System V segments, whose fifth column is the creator's pid, and
// counts only those this process made; an unreadable file gives 0.
int sharedMemorySegments() {
    std::FILE* f = std::fopen("/proc/sysvipc/shm", "r");
    if (!f) return 0;
    char line[512];
    int count = 0;
    const long self = long(getpid());
    std::fgets(line, sizeof line, f); // the header
    while (std::fgets(line, sizeof line, f)) {
        long key = 0, id = 0, perms = 0, size = 0, creator = 0;
        if (std::sscanf(line, "%ld %ld %lo %ld %ld", &key, &id, &perms, &size, &creator) == 5 &&
            creator == self)
            ++count;
    }
    std::fclose(f);
    return count;
}

} // namespace x11test
