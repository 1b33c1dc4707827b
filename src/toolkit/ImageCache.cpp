#include "toolkit/ImageCache.h"

#include "platform/Resources.h"

#include <map>
#include <mutex>

namespace toolkit {

namespace {

// Loads are made under the lock, so that each image is decoded once; they happen at an editor's
// first opening, not at every one.
struct Store {
    std::mutex lock;
    std::map<int, std::shared_ptr<const DecodedImage>> images; // only while users > 0
    int users = 0;
};

Store& store() {
    static Store instance;
    return instance;
}

std::shared_ptr<const DecodedImage> load(int id) {
    if (const platform::ResourceBytes bytes = platform::findPngResource(id)) {
        DecodedImage::Failure failure = DecodedImage::Failure::none;
        std::shared_ptr<const DecodedImage> image =
            DecodedImage::decode(bytes.data, bytes.size, &failure);
        if (image || failure == DecodedImage::Failure::noPlatformBitmap) {
            return image;
        }
    }
    return DecodedImage::fromBitmapResource(id);
}

} // namespace

std::shared_ptr<const DecodedImage> ImageCache::resource(int id) {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.users == 0) {
        return load(id);
    }
    const auto found = s.images.find(id);
    if (found != s.images.end()) {
        return found->second;
    }
    std::shared_ptr<const DecodedImage> image = load(id);
    if (image) {
        s.images.emplace(id, image);
    }
    return image;
}

ImageCache::User::User() {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.users;
}

ImageCache::User::~User() {
    Store& s = store();
    std::map<int, std::shared_ptr<const DecodedImage>> released;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (--s.users == 0) {
            released.swap(s.images);
        }
    }
    // Freed outside the lock: deleting platform bitmaps must not hold up other threads' loads.
}

} // namespace toolkit
