#include "toolkit/CBitmap.h"

#include "toolkit/CDrawContext.h"
#include "toolkit/ImageCache.h"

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

CBitmap::CBitmap(int32_t id) : resourceId(id) {
    loadFromResource(id);
    transparentColor = kTransparentCColor;
}

CBitmap::CBitmap(const unsigned char* bytes, std::size_t size) : resourceId(0) {
    dispose();
    if (!loadFromPng(bytes, size)) dispose();
    transparentColor = kTransparentCColor;
}

CBitmap::~CBitmap() {
    if (!image) platform::deleteObject(platformBitmap);
    platform::deleteObject(maskBitmap);
}

void CBitmap::dispose() {
    if (!image) platform::deleteObject(platformBitmap);
    platform::deleteObject(maskBitmap);
    platformBitmap = nullptr;
    maskBitmap = nullptr;
    image.reset();
    noAlpha = false;
    width = height = 0;
}

bool CBitmap::loadFromFile(const char*) {
    dispose();
    return false;
}

bool CBitmap::loadFromResource(int32_t id) {
    dispose();
    const int resource = int(uint16_t(id & 0xFFFF));
    ImageCache::Lookup found = ImageCache::resource(resource);
    if (found.image) {
        adopt(std::move(found.image));
        return true;
    }
    // A decoded image whose platform bitmap could not be made ends here; an undecodable one
    // falls back to a platform bitmap resource.
    if (found.noPlatformBitmap) return false;
    platformBitmap = platform::loadBitmapResource(resource);
    if (!platformBitmap) return false;
    int w = 0, h = 0;
    if (!platform::bitmapSize(platformBitmap, w, h)) return false;
    width = w;
    height = h;
    noAlpha = true;
    return true;
}

bool CBitmap::loadFromPng(const unsigned char* bytes, std::size_t size) {
    dispose();
    std::shared_ptr<const DecodedImage> decoded = DecodedImage::decode(bytes, size);
    if (!decoded) return false;
    adopt(std::move(decoded));
    return true;
}

void CBitmap::adopt(std::shared_ptr<const DecodedImage> decoded) {
    image = std::move(decoded);
    platformBitmap = image->bitmap();
    width = image->width();
    height = image->height();
    noAlpha = false;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    if (!noAlpha) {
        drawBlended(context, rect, offset, 255);
        return;
    }
    Block b;
    if (!platformBitmap || !clipBlock(context, rect, offset, width, height, b)) return;
    platform::drawBitmapCopy(context->getSystemContext(), b.x, b.y, b.width, b.height,
                             platformBitmap, b.sx, b.sy);
}

void CBitmap::drawWithTransparency(CDrawContext* context, const CRect& rect,
                                   const CPoint& offset) {
    if (!noAlpha) {
        drawBlended(context, rect, offset, 255);
        return;
    }
    Block b;
    if (!platformBitmap || !clipBlock(context, rect, offset, width, height, b)) return;
    platform::drawBitmapKeyed(context->getSystemContext(), b.x, b.y, b.width, b.height,
                              platformBitmap, b.sx, b.sy, transparentColor.toPlatform());
}

void CBitmap::drawBlended(CDrawContext* context, const CRect& rect, const CPoint& offset,
                          uint8_t alpha) {
    Block b;
    if (!platformBitmap || !clipBlock(context, rect, offset, width, height, b)) return;
    platform::drawBitmapBlended(context->getSystemContext(), b.x, b.y, b.width, b.height,
                                platformBitmap, b.sx, b.sy, alpha, !noAlpha);
}

} // namespace toolkit
