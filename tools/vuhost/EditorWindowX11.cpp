// A real top-level window on the X server named by $DISPLAY, its own XCB connection, pixels read
// back from the server, and the real clock. The plug-in receives the window's id as its parent.
#include "EditorWindowX11.h"

#include "Error.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace vuhost {

namespace {

template <typename T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
// XCB replies and errors are malloc'd for the caller, and Reply frees them with std::free when it
// goes out of scope.
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

// Where a colour channel sits in a pixel: the shift of its lowest bit and its width.
struct Channel {
    int shift = 0;
    int bits = 0;
};

// Finds the mask's lowest set bit, then counts the run of set bits above it: 0x00FF0000 gives
// shift 16, bits 8, and 0 gives shift 0, bits 0. Counting stops at the first clear bit.
Channel channelOf(std::uint32_t mask) {
    Channel c;
    if (!mask) return c;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++c.shift;
    }
    while (mask & 1u) {
        mask >>= 1;
        ++c.bits;
    }
    return c;
}

std::uint32_t eightBits(std::uint32_t pixel, Channel c) {
    if (c.bits == 0) return 0;
    const std::uint32_t value = (pixel >> c.shift) & ((1u << c.bits) - 1u);
    // Wider channels keep their top 8 bits, so a 10-bit 1023 becomes 255. Narrower ones are
    // stretched: a 5-bit 16 becomes 16 * 255 / 31 = 131.
    return c.bits >= 8 ? value >> (c.bits - 8) : value * 255u / ((1u << c.bits) - 1u);
}

class X11EditorWindow final : public EditorWindow {
public:
    X11EditorWindow(int width, int height) : start_(std::chrono::steady_clock::now()) {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) throw Error("--window x11 needs an X display, and DISPLAY is not set");
        int screenNumber = 0;
        // xcb_connect fills in the screen the DISPLAY name selects; the loop below steps the roots
        // iterator to it, and a number past the last screen leaves rem at 0.
        connection_ = xcb_connect(name, &screenNumber);
        // A failed connection still comes back as an object that must be disconnected, and its
        // error is read through it.
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
            throw Error(std::string("cannot connect to the X display '") + name + "'");
        }
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) fail("the X display has no screen " + std::to_string(screenNumber));
        screen_ = it.data;
        findPixelFormat(setup);

        window_ = xcb_generate_id(connection_);
        const std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK;
        const std::uint32_t values[] = {screen_->black_pixel,
                                        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_void_cookie_t made = xcb_create_window_checked(
            connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, std::uint16_t(width),
            std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, mask, values);
        // A checked request with xcb_request_check reports a refusal now, as an error reply,
        // instead of as an event later.
        if (Reply<xcb_generic_error_t> error{xcb_request_check(connection_, made)}) {
            window_ = 0;
            fail("the X server refused a window of " + std::to_string(width) + " x " +
                 std::to_string(height) + " pixels (error " + std::to_string(error->error_code) + ")");
        }
        // The title's length excludes its terminating zero.
        static const char title[] = "vuhost";
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, sizeof title - 1, title);
        xcb_map_window(connection_, window_);
        // A round trip after mapping ensures the server has handled the creation and mapping
        // before the constructor returns.
        sync();
    }

    // The destroy request is flushed before the connection closes.
    ~X11EditorWindow() override {
        if (connection_) {
            if (window_) xcb_destroy_window(connection_, window_);
            xcb_flush(connection_);
            xcb_disconnect(connection_);
        }
    }

    // The 32-bit window id travels as a pointer-sized integer, not an address.
    void* handle() const override { return reinterpret_cast<void*>(std::uintptr_t(window_)); }

    bool resize(int width, int height) override {
        // The same 1 to 16384 range as at creation; other sizes are refused without sending a
        // request.
        if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
        const std::uint32_t values[] = {std::uint32_t(width), std::uint32_t(height)};
        xcb_configure_window(connection_, window_,
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        // width() and height() each make a get-geometry round trip, so the answer reflects the
        // server after it has handled the configure request.
        return this->width() == width && this->height() == height;
    }

    int width() const override { return geometry().first; }
    int height() const override { return geometry().second; }

    // The host has nothing to draw: the editor covers the window. Events are read and dropped so
    // that the queue does not grow.
    void pump() override {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
    }

    Image capture() override {
        // The plug-in writes on a connection of its own: its requests sent before ours may still
        // be waiting in the server. Read until two pictures, each after a round trip, agree.
        Image previous = readWindow();
        // Up to 20 rounds of sync, read and compare, 2 ms apart: at most about 40 ms of sleeping.
        // If the pictures keep changing, the last one read is returned anyway.
        for (int attempt = 0; attempt < 20; ++attempt) {
            sync();
            Image next = readWindow();
            if (next.width == previous.width && next.height == previous.height &&
                next.pixels == previous.pixels)
                return next;
            previous = std::move(next);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return previous;
    }

    // Milliseconds of steady_clock since construction, cut to 32 bits, so the value wraps after
    // about 49.7 days.
    std::uint32_t elapsed() const override {
        return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start_)
                                 .count());
    }

    // Pumps and sleeps in slices of at most 5 ms until the due time, so events keep being drained
    // while waiting. A due time already past only pumps once.
    void waitUntil(std::uint32_t ms) override {
        const auto due = start_ + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < due) {
            pump();
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(due - std::chrono::steady_clock::now(),
                                                              std::chrono::milliseconds(5)));
        }
        pump();
    }

    const char* clockKind() const override { return "real"; }

private:
    // Called from inside the constructor, so the destructor will not run. The connection is closed
    // here instead, and the server drops the window with it.
    [[noreturn]] void fail(const std::string& message) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        throw Error(message);
    }

    // Finds the root visual among the screen's depths to learn its depth and colour masks, then
    // the pixmap format of that depth for its bits per pixel.
    void findPixelFormat(const xcb_setup_t* setup) {
        for (auto d = xcb_screen_allowed_depths_iterator(screen_); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == screen_->root_visual) {
                    depth_ = d.data->depth;
                    red_ = channelOf(v.data->red_mask);
                    green_ = channelOf(v.data->green_mask);
                    blue_ = channelOf(v.data->blue_mask);
                    if (v.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR &&
                        v.data->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)
                        fail("the X display's screen is not true colour");
                }
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
            if (f.data->depth == depth_) bitsPerPixel_ = f.data->bits_per_pixel;
        // A depth of 24 stored in 32-bit pixels passes. A root visual that was never found leaves
        // depth_ at 0 and fails, as does any depth whose pixels are not 32 bits.
        if (depth_ < 15 || bitsPerPixel_ != 32)
            fail("the X display's screen is " + std::to_string(depth_) +
                 " bits deep; vuhost needs a 24-bit screen");
    }

    // GetInputFocus is answered only after the server has handled every earlier request on this
    // connection; the reply itself is freed unused.
    void sync() {
        Reply<xcb_get_input_focus_reply_t> reply{
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)};
    }

    // A failed request reads as 0 x 0, which readWindow turns into an empty image and resize into
    // false.
    std::pair<int, int> geometry() const {
        Reply<xcb_get_geometry_reply_t> g{
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr)};
        return g ? std::pair<int, int>{g->width, g->height} : std::pair<int, int>{0, 0};
    }

    Image readWindow() {
        const auto [w, h] = geometry();
        Image image(w, h);
        if (w <= 0 || h <= 0) return image;
        // Z-pixmap format with an all-ones plane mask asks for whole pixels, packed row after row.
        Reply<xcb_get_image_reply_t> reply{xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0, std::uint16_t(w),
                          std::uint16_t(h), ~0u),
            nullptr)};
        if (!reply) throw Error("cannot read the host window's pixels from the X server");
        const auto length = std::size_t(xcb_get_image_data_length(reply.get()));
        // Rows are taken as exactly w pixels of 4 bytes; 100 x 50 needs at least 20000 bytes, and
        // a shorter answer is an error.
        if (length < std::size_t(w) * std::size_t(h) * 4)
            throw Error("the X server answered " + std::to_string(length) + " bytes for a window of " +
                        std::to_string(w) + " x " + std::to_string(h) + " pixels");
        const std::uint8_t* data = xcb_get_image_data(reply.get());
        // The server's byte order decides how four bytes make one pixel word, so the channel masks
        // apply whatever the host's own byte order.
        const bool bigEndian = xcb_get_setup(connection_)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = data + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
                const std::uint32_t word =
                    bigEndian ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]
                              : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
                // Each channel is cut out by its mask, scaled to 8 bits and packed as opaque
                // 0xFFRRGGBB.
                image.at(x, y) = 0xFF000000u | eightBits(word, red_) << 16 | eightBits(word, green_) << 8 |
                                 eightBits(word, blue_);
            }
        return image;
    }

    // start_ is initialised first in the constructor, so elapsed() counts from before the
    // connection is made.
    std::chrono::steady_clock::time_point start_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t window_ = 0;
    int depth_ = 0;
    int bitsPerPixel_ = 0;
    Channel red_, green_, blue_;
};

} // namespace

std::unique_ptr<EditorWindow> createX11EditorWindow(int width, int height) {
    return std::make_unique<X11EditorWindow>(width, height);
}

} // namespace vuhost
