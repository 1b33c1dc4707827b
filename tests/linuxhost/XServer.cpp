/*
 * Implements the tests' X connection on xcb. The constructor connects to $DISPLAY, finds the root
 * window of the chosen screen, checks for XTEST and caches the keyboard mapping. Each query sends
 * one request, waits for its reply and returns an empty or zero value when no reply comes. Input
 * goes out as XTEST fake events followed by sync, so a query sent afterwards sees their effects.
 * Keysyms are turned into keycodes through the cached mapping, and Shift is added when only a
 * key's second column gives the keysym.
 */
#include "XServer.h"

#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace linuxhost {

namespace {

// xcb replies are allocated with malloc and must be released with free. The unique_ptr does this
// on every return path, and a null reply gives an empty pointer.
template <typename T>
std::unique_ptr<T, decltype(&std::free)> owned(T* reply) {
    return {reply, &std::free};
}

[[noreturn]] void giveUp(const std::string& why) {
    std::fprintf(stderr, "linux host tests: %s\n", why.c_str());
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
    // xcb_connect reports which screen the display name chose; the roots iterator is advanced that
    // many times to reach that screen.
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    root_ = it.data->root;
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection_, &xcb_test_id);
    if (!xtest || !xtest->present) giveUp("the X server has no XTEST extension");

    const xcb_setup_t* setup = xcb_get_setup(connection_);
    minKeycode_ = setup->min_keycode;
    // The number of keycodes from min to max inclusive; for example, 8 to 255 gives 248.
    const auto count = std::uint8_t(setup->max_keycode - setup->min_keycode + 1);
    auto mapping = owned(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, minKeycode_, count), nullptr));
    if (!mapping) giveUp("the X server sent no keyboard mapping");
    keysymsPerKeycode_ = mapping->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    // keymap_ is flat: keysymsPerKeycode_ keysyms per keycode, in keycode order starting at
    // minKeycode_.
    keymap_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
}

XServer::~XServer() { xcb_disconnect(connection_); }

std::vector<xcb_window_t> XServer::children(xcb_window_t window) {
    auto tree = owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!tree) return {};
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    return {first, first + xcb_query_tree_children_length(tree.get())};
}

Geometry XServer::geometry(xcb_window_t window) {
    auto g = owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    return g ? Geometry{g->x, g->y, g->width, g->height} : Geometry{};
}

bool XServer::viewable(xcb_window_t window) {
    auto a = owned(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<xcb_atom_t> XServer::properties(xcb_window_t window) {
    auto list = owned(xcb_list_properties_reply(connection_, xcb_list_properties(connection_, window), nullptr));
    if (!list) return {};
    const xcb_atom_t* first = xcb_list_properties_atoms(list.get());
    return {first, first + xcb_list_properties_atoms_length(list.get())};
}

std::pair<int, int> XServer::screenOrigin(xcb_window_t window) {
    auto t = owned(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    // Translating the window's point (0, 0) into root coordinates gives its position on the
    // screen.
    return t ? std::pair<int, int>{t->dst_x, t->dst_y} : std::pair<int, int>{0, 0};
}

void XServer::moveTo(xcb_window_t window, int x, int y) {
    // XTEST motion is given in root coordinates, so the point is offset by the window's screen
    // origin. For example, origin (100, 50) and point (10, 20) move the pointer to (110, 70).
    const auto [ox, oy] = screenOrigin(window);
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                        std::int16_t(ox + x), std::int16_t(oy + y), 0);
    sync();
}

void XServer::button(bool down) {
    // Button 1, pressed or released wherever the pointer currently is.
    xcb_test_fake_input(connection_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1,
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

std::uint8_t XServer::keycode(std::uint32_t keysym, bool* shifted) {
    for (std::size_t i = 0; i < keymap_.size(); ++i)
        if (keymap_[i] == keysym && i % keysymsPerKeycode_ < 2) {
            if (shifted) *shifted = i % keysymsPerKeycode_ == 1;
            return std::uint8_t(minKeycode_ + i / keysymsPerKeycode_);
        }
    // 0 means that no key was found; key and tap then send nothing.
    ADD_FAILURE() << "no key gives keysym 0x" << std::hex << keysym;
    return 0;
}

void XServer::key(std::uint32_t keysym, bool down) {
    const std::uint8_t code = keycode(keysym);
    if (!code) return;
    xcb_test_fake_input(connection_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
    sync();
}

void XServer::tap(std::uint32_t keysym) {
    bool shifted = false;
    const std::uint8_t code = keycode(keysym, &shifted);
    if (!code) return;
    // Shift goes down before the key's press and up after its release, so the server sees the
    // shifted keysym.
    if (shifted) key(kShiftL, true);
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    if (shifted) key(kShiftL, false);
    sync();
}

// Latin-1 characters have keysyms equal to their codes.
void XServer::type(const std::string& text) {
    // The character is read as unsigned so that bytes above 127 stay in 128 to 255 and match their
    // Latin-1 keysyms.
    for (unsigned char c : text) tap(c);
}

void XServer::sync() {
    // A request that has a reply is a round trip: the reply can only arrive once the server has
    // handled everything sent before it. The reply itself is freed at once.
    owned(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

} // namespace linuxhost
