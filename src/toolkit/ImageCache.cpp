#include "toolkit/ImageCache.h"

#include "platform/Lasting.h"
#include "platform/Resources.h"

#include <map>
#include <mutex>
#include <tuple>

namespace toolkit {

namespace {

// An image: a resource as it is (width and frame height 0), or resampled to that size.
using Key = std::tuple<int, int, int>;

// Loads are made under the lock, so that each image is decoded once; they happen at an editor's
// first opening, not at every one.
struct Store {
    std::mutex lock;
    std::map<Key, std::shared_ptr<const DecodedImage>> images; // only while users > 0
    int users = 0;
};

constinit platform::Lasting<Store> storeOfModule;

Store& store() { return storeOfModule.get(); }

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

// A resampled image: the source decoded for the purpose only, and let go at once.
std::shared_ptr<const DecodedImage> loadResampled(const skin::ScaledImagePlan& plan) {
    const std::shared_ptr<const DecodedImage> source = load(plan.resourceId);
    if (!source) {
        return nullptr;
    }
    return DecodedImage::resampled(*source, plan.frames, plan.width, plan.frameHeight);
}

template <typename Load> std::shared_ptr<const DecodedImage> shared(const Key& key, Load&& make) {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.users == 0) {
        return make();
    }
    const auto found = s.images.find(key);
    if (found != s.images.end()) {
        return found->second;
    }
    std::shared_ptr<const DecodedImage> image = make();
    if (image) {
        s.images.emplace(key, image);
    }
    return image;
}

} // namespace

std::shared_ptr<const DecodedImage> ImageCache::resource(int id) {
    return shared(Key{id, 0, 0}, [id] { return load(id); });
}

std::shared_ptr<const DecodedImage> ImageCache::scaled(const skin::ScaledImagePlan& plan) {
    using Way = skin::ScaledImagePlan::Way;
    switch (plan.way) {
    case Way::Own:
    case Way::Stored: return resource(plan.resourceId);
    case Way::Resampled:
        return shared(Key{plan.resourceId, plan.width, plan.frameHeight},
                      [&plan] { return loadResampled(plan); });
    case Way::Drawn: break;
    }
    return nullptr;
}

ImageCache::User::User() {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.users;
}

ImageCache::User::~User() {
    Store& s = store();
    std::map<Key, std::shared_ptr<const DecodedImage>> released;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (--s.users == 0) {
            released.swap(s.images);
        }
    }
    // Freed outside the lock: deleting platform bitmaps must not hold up other threads' loads.
}

} // namespace toolkit
