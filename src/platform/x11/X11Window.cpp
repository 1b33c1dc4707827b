#include "platform/x11/X11Window.h"

#include "platform/x11/X11Connect.h"
#include "platform/x11/X11Resources.h"

#include <xcb/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {
namespace {

constexpr uint32_t kMaxWindowId = 0x1FFFFFFF; // X resource ids have 29 bits
constexpr int kSettleMs = 100; // the longest a close waits for the server to let go of segments
// The longest any other question waits for the server's answer on the host's thread. Without an
// answer in time the window is not made (when opening), or the question's answer is taken as
// unknown (the focus, the keyboard mapping).
constexpr int kReplyMs = 250;
// The child window's events. Keys only while the text field is open: otherwise a key typed with
// the pointer over the editor would go to us and be lost, instead of reaching the host's window
// (its shortcuts, its transport).
constexpr uint32_t kChildEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                  XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_MOTION |
                                  XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
constexpr uint32_t kChildEventsWithKeys = kChildEvents | XCB_EVENT_MASK_KEY_PRESS;

} // namespace

std::unique_ptr<X11Window> X11Window::open(uint32_t id, xcb_connection_t* connection) {
    if (!connection) return nullptr;
    std::unique_ptr<X11Window> s(new X11Window);
    s->connection = connection; // ours from here: the destructor disconnects
    if (id == 0 || id > kMaxWindowId) return nullptr;
    s->screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!s->screen) return nullptr;

    // Every question at once, then one round trip bounded in time: after it the answers are at
    // hand. A window answers both of the first two; a pixmap, a freed or foreign id does not.
    auto attributesCookie = xcb_get_window_attributes(connection, id);
    auto geometryCookie = xcb_get_geometry(connection, id);
    const auto keymapCookie = s->askKeymap();
    xcb_prefetch_extension_data(connection, &xcb_shm_id); // for the image sender
    if (!roundTripBounded(connection, kReplyMs)) return nullptr;
    xcb_generic_error_t* error = nullptr;
    auto attributes = owned(xcb_get_window_attributes_reply(connection, attributesCookie, &error));
    std::free(error);
    error = nullptr;
    auto geometry = owned(xcb_get_geometry_reply(connection, geometryCookie, &error));
    std::free(error);
    if (!attributes || !geometry) return nullptr;
    s->host = id;
    s->hostWidth = geometry->width;
    s->hostHeight = geometry->height;

    // Our pixels are 0xAARRGGBB words: they go out as they are when the server takes 32-bit
    // pixels in this machine's byte order, byte-swapped when in the other.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const bool littleEndian = std::endian::native == std::endian::little;
    bool wordPixels = false, pixelsAsWords = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == s->screen->root_depth && f.data->bits_per_pixel == 32) {
            wordPixels = true;
            pixelsAsWords =
                (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) == littleEndian;
        }
    }
    if (!wordPixels || s->screen->root_depth < 24) return nullptr;
    s->sender = std::make_unique<ImageSender>(connection, s->screen->root_depth, pixelsAsWords);
    s->takeKeymap(keymapCookie);

    // The host window's size and end reach us as events of our own connection.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
    if (!s->check()) return nullptr;
    return s;
}

X11Window::~X11Window() {
    if (connection && check()) {
        if (focusTaken) returnFocus();
        if (child && !childGone) xcb_destroy_window(connection, child);
        if (gc) xcb_free_gc(connection, gc);
        const bool segments = sender && sender->shared();
        sender.reset(); // its segments go before the connection
        if (host && !hostGone) {
            const uint32_t none = 0;
            xcb_change_window_attributes(connection, host, XCB_CW_EVENT_MASK, &none);
        }
        xcb_flush(connection);
        // A segment lives on while the server holds it: once the server has answered a request
        // sent after the detaching, no segment of ours is left on this machine.
        if (segments) roundTripBounded(connection, kSettleMs);
    }
    sender.reset();
    if (connection) xcb_disconnect(connection);
}

bool X11Window::check() {
    if (!broken && xcb_connection_has_error(connection)) broken = true;
    return !broken;
}

int X11Window::descriptor() const { return xcb_get_file_descriptor(connection); }

std::optional<double> X11Window::screenScale() {
    if (!check()) return std::nullopt;
    return x11::screenScale(connection, screen);
}

bool X11Window::hostSize(int32_t& width, int32_t& height) const {
    if (!usable()) return false;
    width = hostWidth;
    height = hostHeight;
    return true;
}

bool X11Window::resizeHost(int32_t width, int32_t height) {
    if (!usable() || width <= 0 || height <= 0) return false;
    const uint32_t size[2] = {uint32_t(width), uint32_t(height)};
    xcb_configure_window(connection, host, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(connection);
    hostWidth = width;
    hostHeight = height;
    return check();
}

void X11Window::makeChild(int32_t x, int32_t y, int32_t width, int32_t height) {
    child = xcb_generate_id(connection);
    // The screen's own depth and visual, whatever the host window uses: then our pixels fit.
    const uint32_t values[4] = {
        XCB_BACK_PIXMAP_NONE, 0,
        kChildEvents, screen->default_colormap};
    xcb_create_window(connection, screen->root_depth, child, host, int16_t(x), int16_t(y),
                      uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK |
                          XCB_CW_COLORMAP,
                      values);
    gc = xcb_generate_id(connection);
    const uint32_t noExposures = 0;
    xcb_create_gc(connection, gc, child, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    xcb_map_window(connection, child);
}

void X11Window::fixSize(int32_t width, int32_t height) {
    // WM_NORMAL_HINTS: the size, as the least, the largest and the base size. A host that fits
    // an embedded window to its own (Ardour stretches one to its toolbar's width) keeps ours.
    enum : uint32_t { kProgramSize = 1 << 3, kMinSize = 1 << 4, kMaxSize = 1 << 5, kBaseSize = 1 << 8 };
    const uint32_t w = uint32_t(width), h = uint32_t(height);
    const uint32_t hints[18] = {kProgramSize | kMinSize | kMaxSize | kBaseSize, 0, 0, w, h, w, h, w, h,
                                0, 0, 0, 0, 0, 0, w, h, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, child, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
}

void X11Window::present(int32_t x, int32_t y, int32_t width, int32_t height,
                        const uint32_t* pixels, int32_t stride) {
    if (!usable() || width <= 0 || height <= 0 || !pixels || stride < width) return;
    if (!child) {
        makeChild(x, y, width, height);
    } else if (x != place[0] || y != place[1] || width != place[2] || height != place[3]) {
        const uint32_t geometry[4] = {uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height)};
        xcb_configure_window(connection, child,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             geometry);
    }
    if (width != place[2] || height != place[3]) {
        fixSize(width, height);
        shown.resize(width, height); // all of it goes out
        sender->resize(width, height);
    }
    place[0] = x;
    place[1] = y;
    place[2] = width;
    place[3] = height;
    send(shown.update(pixels, stride));
    xcb_flush(connection);
    check();
}

void X11Window::send(const std::vector<IRect>& areas) {
    if (!areas.empty()) sender->send(child, gc, shown.shown(), shown.width(), areas);
}

void X11Window::drain() {
    while (check()) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) break;
        handle(event);
        std::free(event);
    }
}

void X11Window::readEvents(PointerQueue::Receiver& receiver, bool deliver) {
    drain();
    sendExposed();
    if (deliver) pointer.deliver(receiver);
}

void X11Window::sendExposed() {
    // Exposed parts come back from what the server was last sent.
    if (usable() && child && !exposed.empty() && shown.showing()) {
        send(exposed); // the sender keeps them within the window
        xcb_flush(connection);
        check();
    }
    exposed.clear();
}

const RawMouseState& X11Window::readButtons() {
    drain();
    return pointer.readButtons();
}

void X11Window::readPosition(int32_t& x, int32_t& y) {
    drain();
    pointer.readPosition(x, y);
}

void X11Window::handle(xcb_generic_event_t* event) {
    switch (sender->take(event)) {
    case ImageSender::Taken::Ours: return;
    case ImageSender::Taken::Failed: // what the server did not draw goes again
        if (child && shown.showing()) exposed.push_back({0, 0, place[2], place[3]});
        return;
    case ImageSender::Taken::NotOurs: break;
    }
    switch (event->response_type & 0x7F) {
    case 0: break; // an error of a request we do not wait on (a window already gone): nothing to do
    case XCB_EXPOSE: {
        const auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
        if (e->window == child)
            exposed.push_back({e->x, e->y, e->x + e->width, e->y + e->height});
        break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
        if (e->event != child) break;
        const bool press = (event->response_type & 0x7F) == XCB_BUTTON_PRESS;
        // Wheel notches come as presses of buttons 4 and 5 with a release each: one turn.
        if (!press && (e->detail == 4 || e->detail == 5)) break;
        pointer.push({press ? PointerQueue::Kind::Press : PointerQueue::Kind::Release, e->event_x,
                      e->event_y, e->detail, e->state});
        break;
    }
    case XCB_MOTION_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
        if (e->event != child) break;
        pointer.push({PointerQueue::Kind::Motion, e->event_x, e->event_y, 0, e->state});
        break;
    }
    case XCB_KEY_PRESS: {
        const auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
        pointer.push({PointerQueue::Kind::Key, 0, 0, keymap.keysym(e->detail, e->state), e->state});
        break;
    }
    case XCB_FOCUS_OUT: {
        const auto* e = reinterpret_cast<xcb_focus_out_event_t*>(event);
        if (e->event != child || !focusTaken || e->mode == XCB_NOTIFY_MODE_GRAB ||
            e->mode == XCB_NOTIFY_MODE_UNGRAB || e->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
            e->detail == XCB_NOTIFY_DETAIL_POINTER)
            break;
        pointer.push({PointerQueue::Kind::FocusLost, 0, 0, 0, 0});
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        if (e->window == host) {
            hostWidth = e->width;
            hostHeight = e->height;
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
        if (e->window == host || e->window == child) {
            hostGone = true; // the server destroys our child with its parent
            childGone = true;
        }
        break;
    }
    case XCB_MAPPING_NOTIFY:
        if (reinterpret_cast<xcb_mapping_notify_event_t*>(event)->request ==
            XCB_MAPPING_KEYBOARD) {
            const auto cookie = askKeymap();
            // Bounded: the answer is there after the round trip, or the old mapping stays.
            if (roundTripBounded(connection, kReplyMs)) takeKeymap(cookie);
            else xcb_discard_reply(connection, cookie.sequence);
        }
        break;
    default: break;
    }
}

xcb_get_keyboard_mapping_cookie_t X11Window::askKeymap() {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    return xcb_get_keyboard_mapping(connection, setup->min_keycode, count);
}

// Call only once the reply is at hand (after a round trip that came back): it does not wait then.
void X11Window::takeKeymap(xcb_get_keyboard_mapping_cookie_t cookie) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    auto reply = owned(xcb_get_keyboard_mapping_reply(connection, cookie, nullptr));
    if (!reply) {
        keymap.assign(setup->min_keycode, 0, {});
        return;
    }
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    keymap.assign(setup->min_keycode, reply->keysyms_per_keycode,
                  {symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply.get())});
}

void X11Window::takeFocus() {
    if (!usable() || !child || focusTaken) return;
    auto reply = replyWithin(connection, xcb_get_input_focus(connection),
                             &xcb_get_input_focus_reply, kReplyMs);
    focusBefore = reply ? reply->focus : uint32_t(XCB_INPUT_FOCUS_POINTER_ROOT);
    // Keys while the field is open, and the focus that brings them.
    xcb_change_window_attributes(connection, child, XCB_CW_EVENT_MASK, &kChildEventsWithKeys);
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, child, XCB_CURRENT_TIME);
    xcb_flush(connection);
    focusTaken = true;
    check();
}

void X11Window::returnFocus() {
    if (!focusTaken) return;
    focusTaken = false;
    if (!check() || childGone) return;
    xcb_change_window_attributes(connection, child, XCB_CW_EVENT_MASK, &kChildEvents);
    // Only while the focus is still ours: the user may have given it to another window.
    auto reply = replyWithin(connection, xcb_get_input_focus(connection),
                             &xcb_get_input_focus_reply, kReplyMs);
    if (reply && reply->focus == child) {
        // A window that has gone since answers with an error event, which we drop.
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, focusBefore,
                            XCB_CURRENT_TIME);
    }
    xcb_flush(connection);
    check();
}

} // namespace platform::x11
