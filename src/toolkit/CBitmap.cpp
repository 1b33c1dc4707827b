#include "toolkit/CBitmap.h"

#include "toolkit/CDrawContext.h"
#include "toolkit/ImageCache.h"
#include "toolkit/NeedleImage.h"

#include <utility>

namespace toolkit {

namespace {

// A block to draw, in surface coordinates, with its source point. Parts of the block whose source
// lies outside the bitmap are cut off, so that no backend reads outside the pixels.
struct Block {
    int x, y, width, height, sx, sy;
};

bool clipBlock(CDrawContext* context, const CRect& rect, const CPoint& offset, int bitmapWidth,
               int bitmapHeight, Block& b) {
    if (!context || !context->getSystemContext()) return false;
    const CPoint& origin = context->getDrawingOrigin();
    b = {rect.left + origin.x, rect.top + origin.y, rect.width(), rect.height(), offset.x,
         offset.y};
    if (b.sx < 0) {
        b.x -= b.sx;
        b.width += b.sx;
        b.sx = 0;
    }
    if (b.sy < 0) {
        b.y -= b.sy;
        b.height += b.sy;
        b.sy = 0;
    }
    if (b.sx + b.width > bitmapWidth) b.width = bitmapWidth - b.sx;
    if (b.sy + b.height > bitmapHeight) b.height = bitmapHeight - b.sy;
    return b.width > 0 && b.height > 0;
}
} // namespace

CBitmap::CBitmap(int32_t id) : resourceId(id) { loadFromResource(id); }

CBitmap::CBitmap(int32_t id, double factor) : resourceId(id) {
    const int catalogueId = int(uint16_t(id & 0xFFFF));
    const std::optional<skin::ScaledImagePlan> scaled = skin::planImage(catalogueId, factor);
    if (!scaled || scaled->way == skin::ScaledImagePlan::Way::Own) {
        loadFromResource(id);
        return;
    }
    plan = ScaledLayout{scale::DeviceMap(factor).factor(), *skin::catalogueLayout(catalogueId), *scaled};
    if (scaled->way == skin::ScaledImagePlan::Way::Drawn) {
        needle = std::make_unique<NeedleImage>(*skin::needleStrip(catalogueId), plan->factor,
                                               scaled->width, scaled->frameHeight);
    } else {
        image = ImageCache::scaled(*scaled);
    }
}

CBitmap::CBitmap(const unsigned char* bytes, std::size_t size)
    : resourceId(0), image(DecodedImage::decode(bytes, size)) {}

CBitmap::~CBitmap() = default;

int32_t CBitmap::getWidth() const {
    if (plan) return isLoaded() ? plan->editor.width : 0;
    return image ? image->width() : 0;
}

int32_t CBitmap::getHeight() const {
    if (plan) return isLoaded() ? plan->editor.height : 0;
    return image ? image->height() : 0;
}

void CBitmap::dispose() {
    image.reset();
    needle.reset();
    plan.reset();
}

bool CBitmap::loadFromFile(const char*) {
    dispose();
    return false;
}

bool CBitmap::loadFromResource(int32_t id) {
    needle.reset();
    plan.reset();
    image = ImageCache::resource(int(uint16_t(id & 0xFFFF)));
    return image != nullptr;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    if (plan || !hasNoAlpha()) {
        drawBlended(context, rect, offset, 255);
        return;
    }
    Block b;
    if (!clipBlock(context, rect, offset, getWidth(), getHeight(), b)) return;
    platform::drawBitmapCopy(context->getSystemContext(), b.x, b.y, b.width, b.height,
                             image->bitmap(), b.sx, b.sy);
}

void CBitmap::drawWithTransparency(CDrawContext* context, const CRect& rect,
                                   const CPoint& offset) {
    if (plan || !hasNoAlpha()) {
        drawBlended(context, rect, offset, 255);
        return;
    }
    Block b;
    if (!clipBlock(context, rect, offset, getWidth(), getHeight(), b)) return;
    platform::drawBitmapKeyed(context->getSystemContext(), b.x, b.y, b.width, b.height,
                              image->bitmap(), b.sx, b.sy, transparentColor.toPlatform());
}

void CBitmap::drawBlended(CDrawContext* context, const CRect& rect, const CPoint& offset,
                          uint8_t alpha) {
    if (plan) {
        drawScaled(context, rect, offset, alpha);
        return;
    }
    Block b;
    if (!image || !clipBlock(context, rect, offset, getWidth(), getHeight(), b)) return;
    platform::drawBitmapBlended(context->getSystemContext(), b.x, b.y, b.width, b.height,
                                image->bitmap(), b.sx, b.sy, alpha, !hasNoAlpha());
}

// The block in editor pixels, as at scale 1; its pixels from the frame it starts in. Frames are
// whole rows of device pixels each, so the block is cut where its frame ends: a destination whose
// device height rounds one row higher than the frame leaves that row as it was.
void CBitmap::drawScaled(CDrawContext* context, const CRect& rect, const CPoint& offset,
                         uint8_t alpha) {
    Block b;
    if (!isLoaded() || !clipBlock(context, rect, offset, getWidth(), getHeight(), b)) return;
    const scale::DeviceMap map(plan->factor);
    const int32_t frameHeight = plan->editor.frameHeight;
    const int32_t n = b.sy / frameHeight;
    const int32_t cellTop = n * plan->device.frameHeight;
    platform::IRect source{map.toDevice(b.sx), cellTop + map.toDevice(b.sy - n * frameHeight),
                           plan->device.width, cellTop + plan->device.frameHeight};
    platform::Object pixels = nullptr;
    if (needle) {
        pixels = needle->frame(n);
        source.top -= cellTop;
        source.bottom -= cellTop;
    } else {
        pixels = image->bitmap();
    }
    if (!pixels) return;
    platform::drawBitmapPartBlended(context->getSystemContext(),
                                    {b.x, b.y, b.x + b.width, b.y + b.height}, pixels, source, alpha,
                                    true);
}

} // namespace toolkit
