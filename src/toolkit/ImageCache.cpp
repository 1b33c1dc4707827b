#include "toolkit/ImageCache.h"

#include "platform/Resources.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace toolkit {

namespace {

// One resource: its lock makes decodings of it one at a time; `shared` finds the image while
// any bitmap holds it. `kept` belongs to the store's lock.
struct Entry {
    std::mutex lock;
    std::weak_ptr<const DecodedImage> shared;
    std::shared_ptr<const DecodedImage> kept;
};

struct Store {
    std::mutex lock; // the map, `users` and every entry's `kept`; taken after an entry's lock
    std::map<int, std::shared_ptr<Entry>> entries;
    int users = 0;
};

Store& store() {
    static Store instance;
    return instance;
}

} // namespace

ImageCache::Lookup ImageCache::resource(int id) {
    Lookup result;
    const platform::ResourceBytes bytes = platform::findPngResource(id);
    if (!bytes) return result;
    result.found = true;
    Store& s = store();
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        std::shared_ptr<Entry>& slot = s.entries[id];
        if (!slot) slot = std::make_shared<Entry>();
        entry = slot;
    }
    std::lock_guard<std::mutex> decoding(entry->lock);
    result.image = entry->shared.lock();
    if (!result.image) {
        DecodedImage::Failure failure = DecodedImage::Failure::none;
        result.image = DecodedImage::decode(bytes.data, bytes.size, &failure);
        result.noPlatformBitmap = failure == DecodedImage::Failure::noPlatformBitmap;
        if (!result.image) return result;
        entry->shared = result.image;
    }
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.users > 0 && entry->kept != result.image) entry->kept = result.image;
    return result;
}

ImageCache::User::User() {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.users;
}

ImageCache::User::~User() {
    Store& s = store();
    std::vector<std::shared_ptr<const DecodedImage>> released;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (--s.users > 0) return;
        for (auto& [id, entry] : s.entries) {
            if (entry->kept) released.push_back(std::move(entry->kept));
        }
    }
    // Freed outside the lock: deleting platform bitmaps must not hold up other threads' lookups.
}

int ImageCache::userCount() {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.users;
}

} // namespace toolkit
