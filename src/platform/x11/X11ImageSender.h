// Pictures to a window on the X server: through shared memory segments (MIT-SHM) when the server
// offers the extension and sits on this machine, else in the requests themselves (put_image).
#pragma once

#include "platform/Graphics.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <span>
#include <vector>

namespace platform::x11 {

class ImageSender {
public:
    // `pixelsAsWords`: the server takes our 0x00RRGGBB words as they are (else byte-swapped).
    // RV47T_X11_NO_SHM=1 in the environment keeps to put_image (as with a remote server). The
    // connection's owner asks for the MIT-SHM extension's data (xcb_prefetch_extension_data) and
    // has it answered before: making the sender waits for nothing.
    ImageSender(xcb_connection_t* connection, uint8_t depth, bool pixelsAsWords);
    ~ImageSender();
    ImageSender(const ImageSender&) = delete;
    ImageSender& operator=(const ImageSender&) = delete;

    // The size of the pictures from now on: the segments are made for it.
    void resize(int32_t width, int32_t height);

    // Sends the areas of the picture (`width` x `height` of `resize`, rows of `stride` words) to
    // the same places in `drawable`. Never waits for the server: a segment it still reads from is
    // not written to; the areas go in the requests when both segments are in use.
    void send(xcb_drawable_t drawable, xcb_gcontext_t gc, const uint32_t* pixels, int32_t stride,
              std::span<const IRect> areas);

    // An event of the connection: ours when it says the server has read a segment; Failed when
    // it is an error of a shared-memory request: from then on everything goes by put_image, and
    // what the server did not draw must be sent again.
    enum class Taken { NotOurs, Ours, Failed };
    Taken take(const xcb_generic_event_t* event);

    // Segments are in use (the server took them).
    bool shared() const { return sharedOn; }

private:
    struct Segment {
        xcb_shm_seg_t id = 0;
        int shmid = -1;
        uint8_t* memory = nullptr;
        bool busy = false; // the server has not yet said it has read it
    };
    bool attach(Segment& segment, size_t bytes);
    void release();
    void putImage(xcb_drawable_t drawable, xcb_gcontext_t gc, const uint32_t* pixels,
                  int32_t stride, const IRect& area);
    void copyRow(uint8_t* to, const uint32_t* from, int32_t count) const;

    xcb_connection_t* connection;
    uint8_t depth;
    bool pixelsAsWords;
    bool sharedOn = false;  // segments of the current size are attached
    bool extension = false; // the server offers MIT-SHM to us
    uint8_t firstEvent = 0, majorOpcode = 0;
    uint32_t maxRequestBytes = 0;
    int32_t width = 0, height = 0;
    Segment segments[2];
    std::vector<uint8_t> rows; // scratch for put_image
};

} // namespace platform::x11
