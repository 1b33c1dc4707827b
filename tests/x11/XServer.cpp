/*
 * Gives the X11 editor tests their own xcb connection to the server named by DISPLAY, and a
 * private Xvfb for tests that need a server of their own. XServer checks at construction that the
 * server is reachable and has XTEST, and copies the keyboard mapping once so keys are found later
 * without requests. Requests that change the server end in sync(), a round trip; readers free
 * their replies through owned(); input goes through XTEST in screen coordinates. The plug-in draws
 * on connections of its own, so pixelOnceItIs and idleUntil poll until the server shows the
 * result. PrivateServer starts Xvfb, learns its display number and stops it.
 */
#include "XServer.h"

#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

extern char** environ;

namespace x11test {

namespace {

// xcb replies are malloc'd; the holder frees them when it goes out of scope, or at once when the
// result is a discarded temporary, as in sync().
template <typename T> std::unique_ptr<T, decltype(&std::free)> owned(T* reply) {
    return {reply, &std::free};
}

// Aborts the whole program rather than failing one test, so no later test runs against a server
// that cannot be used.
[[noreturn]] void giveUp(const std::string& why) {
    std::fprintf(stderr, "X11 tests: %s\n", why.c_str());
    std::abort();
}

} // namespace

XServer::XServer() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) giveUp("DISPLAY is not set (run the tests through tests/x11/with-xvfb)");
    int screenNumber = 0;
    connection_ = xcb_connect(name, &screenNumber);
    if (xcb_connection_has_error(connection_)) giveUp(std::string("cannot connect to ") + name);
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Steps to the screen DISPLAY names, which xcb_connect wrote into screenNumber; ":0.1" gives
    // the second.
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    screen_ = it.data;
    root_ = screen_->root;
    // XTEST is checked up front because every click and key below is sent through it.
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection_, &xcb_test_id);
    if (!xtest || !xtest->present) giveUp("the X server has no XTEST extension");

    const xcb_setup_t* setup = xcb_get_setup(connection_);
    minKeycode_ = setup->min_keycode;
    // Covers every keycode: with the usual range 8 to 255 that is 248, which still fits the
    // uint8_t count.
    const auto count = std::uint8_t(setup->max_keycode - setup->min_keycode + 1);
    auto mapping = owned(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, minKeycode_, count), nullptr));
    if (!mapping) giveUp("the X server sent no keyboard mapping");
    // keymap_ holds keysymsPerKeycode_ entries for each keycode in turn, the first row for
    // minKeycode_.
    keysymsPerKeycode_ = mapping->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    keymap_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
}

XServer::~XServer() { xcb_disconnect(connection_); }

xcb_window_t XServer::createWindow(int x, int y, int width, int height, std::uint32_t pixel) {
    const xcb_window_t w = xcb_generate_id(connection_);
    const std::uint32_t values[1] = {pixel};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, w, root_, std::int16_t(x),
                      std::int16_t(y), std::uint16_t(width), std::uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    xcb_map_window(connection_, w);
    sync();
    return w;
}

void XServer::destroyWindow(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
    sync();
}

void XServer::resizeWindow(xcb_window_t window, int width, int height) {
    const std::uint32_t size[2] = {std::uint32_t(width), std::uint32_t(height)};
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size);
    sync();
}

xcb_pixmap_t XServer::createPixmap() {
    const xcb_pixmap_t p = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, screen_->root_depth, p, root_, 8, 8);
    sync();
    return p;
}

std::vector<xcb_window_t> XServer::children(xcb_window_t window) {
    auto tree =
        owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!tree) return {};
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    return {first, first + xcb_query_tree_children_length(tree.get())};
}

Geometry XServer::geometry(xcb_window_t window) {
    auto g =
        owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    return g ? Geometry{g->x, g->y, g->width, g->height} : Geometry{};
}

// True only once the window and all its ancestors are mapped.
bool XServer::viewable(xcb_window_t window) {
    auto a = owned(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<xcb_atom_t> XServer::properties(xcb_window_t window) {
    auto list = owned(
        xcb_list_properties_reply(connection_, xcb_list_properties(connection_, window), nullptr));
    if (!list) return {};
    const xcb_atom_t* first = xcb_list_properties_atoms(list.get());
    return {first, first + xcb_list_properties_atoms_length(list.get())};
}

std::pair<int, int> XServer::screenOrigin(xcb_window_t window) {
    auto t = owned(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    return t ? std::pair<int, int>{t->dst_x, t->dst_y} : std::pair<int, int>{0, 0};
}

std::vector<std::uint32_t> XServer::image(xcb_window_t window) {
    const auto [width, height] = size(window);
    if (width <= 0) return {};
    auto reply = owned(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, std::uint16_t(width),
                      std::uint16_t(height), ~0u),
        nullptr));
    if (!reply || xcb_get_image_data_length(reply.get()) != width * height * 4) return {};
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    std::memcpy(pixels.data(), xcb_get_image_data(reply.get()), pixels.size() * 4);
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// Polls up to 100 times, 20 ms apart, until the pixel's whiteness matches white, and returns the
// last pixel read even when it never matched, so the caller's comparison reports it. 0xFFFFFFFF,
// which no masked pixel can equal, marks an unreadable window or a point outside it.
std::uint32_t XServer::pixelOnceItIs(xcb_window_t window, int x, int y, bool white) {
    std::uint32_t pixel = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto pixels = image(window);
        const auto [width, height] = size(window);
        if (pixels.empty() || x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
        pixel = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        if ((pixel == 0xFFFFFF) == white) break;
        usleep(20000);
    }
    return pixel;
}

xcb_window_t XServer::inputFocus() {
    auto f = owned(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return f ? f->focus : 0;
}

void XServer::focus(xcb_window_t window) {
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync();
}

void XServer::moveTo(xcb_window_t window, int x, int y) {
    const auto [ox, oy] = screenOrigin(window);
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                        std::int16_t(ox + x), std::int16_t(oy + y), 0);
    sync();
}

void XServer::button(bool down, int number) {
    xcb_test_fake_input(connection_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
                        std::uint8_t(number), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void XServer::click(xcb_window_t window, int x, int y, int number) {
    moveTo(window, x, y);
    button(true, number);
    button(false, number);
}

// Looks in the first two columns only, unshifted and shifted, and the first match wins; e.g. with
// 7 keysyms per keycode, index 57 is keycode minKeycode_ + 8 in column 1, so shifted. A keysym on
// no key records a gtest failure and returns 0, which no real keycode is.
std::uint8_t XServer::keycode(std::uint32_t keysym, bool* shifted) {
    for (std::size_t i = 0; i < keymap_.size(); ++i)
        if (keymap_[i] == keysym && i % keysymsPerKeycode_ < 2) {
            if (shifted) *shifted = i % keysymsPerKeycode_ == 1;
            return std::uint8_t(minKeycode_ + i / keysymsPerKeycode_);
        }
    ADD_FAILURE() << "no key gives keysym 0x" << std::hex << keysym;
    return 0;
}

void XServer::key(std::uint32_t keysym, bool down) {
    const std::uint8_t code = keycode(keysym);
    if (!code) return;
    xcb_test_fake_input(connection_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

// Press and release go out without a round trip between them; the one sync at the end, after
// Shift's release, waits for all of them.
void XServer::tap(std::uint32_t keysym) {
    bool shifted = false;
    const std::uint8_t code = keycode(keysym, &shifted);
    if (!code) return;
    if (shifted) key(kShiftL, true);
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    if (shifted) key(kShiftL, false);
    sync();
}

// The modifier is held across the whole tap, e.g. Control around a letter.
void XServer::chord(std::uint32_t modifier, std::uint32_t keysym) {
    key(modifier, true);
    tap(keysym);
    key(modifier, false);
}

// Each byte is its own keysym, which holds for printable ASCII.
void XServer::type(const std::string& text) {
    for (unsigned char c : text) tap(c);
}

// Presses on this connection, then releases from a thread with a connection of its own once
// heldUntil holds or 5 seconds pass, while this thread keeps calling idle so the plug-in sees the
// press and acts on it. heldUntil runs on that other thread, alongside idle. The 10 s limit
// outlasts the thread's 5 s, so the release normally lands first; a last idle lets the plug-in see
// it.
void XServer::clickHeld(xcb_window_t window, int x, int y,
                        const std::function<bool()>& heldUntil,
                        const std::function<void()>& idle) {
    moveTo(window, x, y);
    button(true);
    std::atomic<bool> released{false};
    std::thread hand([&] {
        XServer own;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!heldUntil() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        own.button(false);
        released = true;
    });
    idleUntil([&] { return released.load(); }, idle, 10000);
    hand.join();
    idle();
}

// done is checked before the first idle, so an already true condition returns without idling;
// between checks there is no sleep, only idle's own time.
bool idleUntil(const std::function<bool()>& done, const std::function<void()>& idle, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        idle();
    }
    return true;
}

void XServer::sync() {
    owned(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

// With -displayfd 3, Xvfb picks a free display and writes its number and a newline to fd 3, which
// the spawn maps to the pipe's write end; its stdout and stderr go to /dev/null.
PrivateServer::PrivateServer(const char* screen) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* args[] = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                          screen, "-nolisten",  "tcp", nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(args), environ) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end is closed so that read sees end of file if Xvfb exits
    // without writing.
    close(fds[1]);
    char number[16] = {};
    std::size_t got = 0;
    // Runs only when the spawn set pid_, and reads until a newline, end of file or 15 bytes;
    // without a spawn display_ stays empty, which tests check.
    while (pid_ > 0 && got < sizeof number - 1) {
        const ssize_t n = read(fds[0], number + got, sizeof number - 1 - got);
        // n <= 0 is end of file or an error and adds nothing; a chunk ending in a newline
        // completes the number.
        if (n <= 0 || number[got + std::size_t(n) - 1] == '\n') {
            got += n > 0 ? std::size_t(n) : 0;
            break;
        }
        got += std::size_t(n);
    }
    close(fds[0]);
    // Drops the trailing newline: the digit 5 and a newline give ":5".
    if (got > 0) display_ = ":" + std::string(number, got - (number[got - 1] == '\n' ? 1 : 0));
}

// SIGKILL gives the server no chance to clean up, so after reaping it the lock file and socket
// named after its display number are removed here.
void PrivateServer::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // With pid_ at -1 a second kill() or stop() does nothing.
    pid_ = -1;
    // A killed server leaves its lock and socket behind.
    const std::string number = display_.substr(1);
    unlink(("/tmp/.X" + number + "-lock").c_str());
    unlink(("/tmp/.X11-unix/X" + number).c_str());
}

// Only the signal and the wait: unlike kill(), no files are removed here.
void PrivateServer::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

} // namespace x11test
