// The decoded images of the module's PNG resources, shared process-wide: every bitmap made from
// the same resource, in any editor of any instance and on any thread, draws from one decoded
// image. An image stays decoded while a bitmap holds it or while any User keeps the cache; when
// the last of them lets go, its pixels and platform bitmap are freed.
#pragma once

#include "toolkit/DecodedImage.h"

#include <memory>

namespace toolkit {

class ImageCache {
public:
    struct Lookup {
        std::shared_ptr<const DecodedImage> image; // null when there is none
        bool found = false;            // the module has a PNG resource of this id
        bool noPlatformBitmap = false; // it decoded, but no platform bitmap could be made
    };

    // The decoded image of PNG resource `id` (low 16 bits used by the caller): the one already
    // decoded, else decoded now. Thread-safe; two threads asking for the same image at once get
    // one decoding. A failed decoding is not remembered.
    static Lookup resource(int id);

    // Keeps every image decoded while it lives, so that an editor opened again, or switched to
    // the other size and back, decodes nothing.
    class User {
    public:
        User();
        ~User();
        User(const User&) = delete;
        User& operator=(const User&) = delete;
    };
    static int userCount();
};

} // namespace toolkit
