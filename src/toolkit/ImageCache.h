// The images of the module's resources, shared process-wide: while any User keeps the cache,
// every bitmap made from the same resource, in any editor of any instance and on any thread,
// draws from one image, decoded once. Without a User a bitmap gets an image of its own. An image
// is freed with the last bitmap that holds it, once no User keeps the cache.
#pragma once

#include "toolkit/DecodedImage.h"

#include <memory>

namespace toolkit {

class ImageCache {
public:
    // The image of resource `id`: its PNG decoded, or else the platform's bitmap resource of
    // that id; none when neither can be had (a PNG that decodes but gets no platform bitmap has
    // no fallback). Thread-safe; two threads asking for the same image at once get one decoding.
    // A failed load is not remembered.
    static std::shared_ptr<const DecodedImage> resource(int id);

    // Keeps every image loaded while it lives, so that an editor opened again, or switched to
    // the other size and back, decodes nothing.
    class User {
    public:
        User();
        ~User();
        User(const User&) = delete;
        User& operator=(const User&) = delete;
    };
};

} // namespace toolkit
