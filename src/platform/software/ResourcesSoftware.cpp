/*
 * Looks up a PNG compiled into the build by its id, using a binary search over the embedded table,
 * which must stay sorted by id.
 */
#include "platform/Resources.h"
#include "platform/software/EmbeddedResources.h"

#include <algorithm>

namespace platform {

ResourceBytes findPngResource(int id) {
    using software::EmbeddedResource;
    const EmbeddedResource* first = software::kEmbeddedPngs;
    const EmbeddedResource* last = first + software::kEmbeddedPngCount;
    const EmbeddedResource* it =
        std::lower_bound(first, last, id, [](const EmbeddedResource& r, int wanted) { return r.id < wanted; });
    // lower_bound stops at the first id not below the wanted one, so an absent id lands on a
    // larger id or the end; either case answers a default ResourceBytes.
    if (it == last || it->id != id)
        return {};
    return {it->data, it->size};
}

} // namespace platform
