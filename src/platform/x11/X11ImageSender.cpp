#include "platform/x11/X11ImageSender.h"

#include "platform/x11/X11Connect.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {
namespace {

constexpr int kAttachTimeoutMs = 100; // the longest a picture waits for the server to take a segment

// Shared memory only works with a server on this machine: one reached through a local socket.
// (A remote server would look the segment's number up in its own machine's table.)
bool localConnection(xcb_connection_t* connection) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int fd = xcb_get_file_descriptor(connection);
    return fd >= 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

bool sharedMemoryWanted() {
    const char* off = std::getenv("RV47T_X11_NO_SHM");
    return !off || !*off || std::strcmp(off, "0") == 0;
}

} // namespace

ImageSender::ImageSender(xcb_connection_t* connection, uint8_t depth, bool pixelsAsWords)
    : connection(connection), depth(depth), pixelsAsWords(pixelsAsWords) {
    // The core protocol's limit, from the setup: asking for a larger one (BIG-REQUESTS) would be
    // one more round trip, and no picture request needs more.
    maxRequestBytes = uint32_t(xcb_get_setup(connection)->maximum_request_length) * 4u;
    if (!sharedMemoryWanted() || !localConnection(connection)) return;
    // Asked for (xcb_prefetch_extension_data) and answered before the sender is made: no wait.
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!shm || !shm->present) return;
    extension = true;
    firstEvent = shm->first_event;
    majorOpcode = shm->major_opcode;
}

ImageSender::~ImageSender() { release(); }

void ImageSender::resize(int32_t newWidth, int32_t newHeight) {
    if (newWidth == width && newHeight == height) return;
    release();
    width = std::max(0, newWidth);
    height = std::max(0, newHeight);
    if (!extension || width == 0 || height == 0) return;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    sharedOn = attach(segments[0], bytes) && attach(segments[1], bytes);
    if (!sharedOn) { // the server cannot reach our memory: it never will
        release();
        extension = false;
    }
}

bool ImageSender::attach(Segment& segment, size_t bytes) {
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment.shmid < 0) return false;
    void* memory = shmat(segment.shmid, nullptr, 0);
    bool attached = false;
    if (memory != reinterpret_cast<void*>(-1)) {
        segment.memory = static_cast<uint8_t*>(memory);
        segment.id = xcb_generate_id(connection);
        // The server reads it only. Waiting (not for long) for its answer: once it has attached
        // the segment, the segment is marked for removal, and goes when the last of us lets go
        // of it (also when this process dies). A server that does not answer in time keeps the
        // segment, if it took it at all, until our connection ends; we do not use it.
        const auto cookie =
            xcb_shm_attach_checked(connection, segment.id, uint32_t(segment.shmid), 1);
        if (roundTripBounded(connection, kAttachTimeoutMs)) {
            xcb_generic_error_t* error = xcb_request_check(connection, cookie); // answered already
            attached = !error && !xcb_connection_has_error(connection);
            std::free(error);
        } else {
            xcb_discard_reply(connection, cookie.sequence);
        }
    }
    shmctl(segment.shmid, IPC_RMID, nullptr);
    segment.shmid = -1;
    if (!attached) {
        if (segment.memory) shmdt(segment.memory);
        segment = {};
    }
    return attached;
}

void ImageSender::release() {
    for (Segment& segment : segments) {
        if (!segment.memory) continue;
        if (!xcb_connection_has_error(connection)) xcb_shm_detach(connection, segment.id);
        shmdt(segment.memory);
        segment = {};
    }
    sharedOn = false;
}

void ImageSender::copyRow(uint8_t* to, const uint32_t* from, int32_t count) const {
    if (pixelsAsWords) {
        std::memcpy(to, from, size_t(count) * 4);
        return;
    }
    for (int32_t i = 0; i < count; ++i) { // 32-bit pixels in the other byte order
        const uint32_t p = from[i];
        to[4 * i] = 0;
        to[4 * i + 1] = uint8_t(p >> 16);
        to[4 * i + 2] = uint8_t(p >> 8);
        to[4 * i + 3] = uint8_t(p);
    }
}

void ImageSender::send(xcb_drawable_t drawable, xcb_gcontext_t gc, const uint32_t* pixels,
                       int32_t stride, std::span<const IRect> areas) {
    Segment* free = nullptr;
    if (sharedOn)
        for (Segment& segment : segments)
            if (!segment.busy) {
                free = &segment;
                break;
            }
    const auto clip = [this](const IRect& r) {
        return IRect{std::max(0, r.left), std::max(0, r.top), std::min(width, r.right),
                     std::min(height, r.bottom)};
    };
    const IRect* last = nullptr; // the last area to send: its request asks for the completion
    for (const IRect& given : areas)
        if (const IRect area = clip(given); area.width() > 0 && area.height() > 0) last = &given;
    for (const IRect& given : areas) {
        const IRect area = clip(given);
        if (area.width() <= 0 || area.height() <= 0) continue;
        if (!free) {
            putImage(drawable, gc, pixels, stride, area);
            continue;
        }
        const size_t rowBytes = size_t(width) * 4;
        for (int32_t row = area.top; row < area.bottom; ++row)
            copyRow(free->memory + size_t(row) * rowBytes + size_t(area.left) * 4,
                    pixels + size_t(row) * size_t(stride) + size_t(area.left), area.width());
        const bool completion = &given == last;
        xcb_shm_put_image(connection, drawable, gc, uint16_t(width), uint16_t(height),
                          uint16_t(area.left), uint16_t(area.top), uint16_t(area.width()),
                          uint16_t(area.height()), int16_t(area.left), int16_t(area.top), depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, completion ? 1 : 0, free->id, 0);
        if (completion) free->busy = true;
    }
}

void ImageSender::putImage(xcb_drawable_t drawable, xcb_gcontext_t gc, const uint32_t* pixels,
                           int32_t stride, const IRect& area) {
    const size_t rowBytes = size_t(area.width()) * 4;
    // A request holds its header and as many whole rows as the server's limit allows.
    const size_t limit = maxRequestBytes > 64 ? maxRequestBytes - 64 : 0;
    const int32_t rowsPerRequest = int32_t(std::max<size_t>(1, limit / rowBytes));
    for (int32_t top = area.top; top < area.bottom; top += rowsPerRequest) {
        const int32_t count = std::min(rowsPerRequest, area.bottom - top);
        rows.resize(rowBytes * size_t(count));
        for (int32_t row = 0; row < count; ++row)
            copyRow(rows.data() + size_t(row) * rowBytes,
                    pixels + size_t(top + row) * size_t(stride) + size_t(area.left), area.width());
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, uint16_t(area.width()),
                      uint16_t(count), int16_t(area.left), int16_t(top), 0, depth,
                      uint32_t(rows.size()), rows.data());
    }
}

ImageSender::Taken ImageSender::take(const xcb_generic_event_t* event) {
    if (!extension) return Taken::NotOurs;
    const uint8_t type = event->response_type & 0x7F;
    if (type == uint8_t(firstEvent + XCB_SHM_COMPLETION)) {
        const auto* done = reinterpret_cast<const xcb_shm_completion_event_t*>(event);
        for (Segment& segment : segments)
            if (segment.memory && segment.id == done->shmseg) segment.busy = false;
        return Taken::Ours;
    }
    if (type == 0 &&
        reinterpret_cast<const xcb_generic_error_t*>(event)->major_code == majorOpcode) {
        // The server refused a segment after all: what it did not draw goes again by put_image.
        release();
        extension = false;
        return Taken::Failed;
    }
    return Taken::NotOurs;
}

} // namespace platform::x11
