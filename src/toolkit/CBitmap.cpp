/*
 * Loads images through the shared ImageCache and draws rectangles of them into a CDrawContext.
 * Each draw method first passes the target rectangle and source offset through clipBlock. An image
 * without alpha is copied, or keyed against transparentColor. Any other image is blended, and draw
 * and drawWithTransparency pass it on to drawBlended at full opacity.
 */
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

// Without a context or its surface, nothing is drawn. The rectangle is moved by the drawing origin
// into surface coordinates, and only the source side is clipped. Example: offset.x = -5, rect
// width 20 at x 100 gives x 105, width 15, sx 0. With bitmapWidth 30 and sx 20, a width of 15
// shrinks to 10. It returns false once nothing is left.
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

// resourceId is kept even when loading fails, in which case isLoaded is false.
CBitmap::CBitmap(int32_t id) : resourceId(id) { loadFromResource(id); }

CBitmap::CBitmap(const unsigned char* bytes, std::size_t size)
    : resourceId(0), image(DecodedImage::decode(bytes, size)) {}

CBitmap::~CBitmap() = default;

// Drops only this bitmap's share of the image; other bitmaps of the same resource keep theirs.
void CBitmap::dispose() { image.reset(); }

bool CBitmap::loadFromFile(const char*) {
    dispose();
    return false;
}

bool CBitmap::loadFromResource(int32_t id) {
    // Only the low 16 bits of id select the resource. The cache hands back the same image to every
    // bitmap that asks for that resource.
    image = ImageCache::resource(int(uint16_t(id & 0xFFFF)));
    return image != nullptr;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    // An empty bitmap also takes this branch, because hasNoAlpha is false without an image.
    // drawBlended then returns without drawing.
    if (!hasNoAlpha()) {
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
    if (!hasNoAlpha()) {
        drawBlended(context, rect, offset, 255);
        return;
    }
    Block b;
    if (!clipBlock(context, rect, offset, getWidth(), getHeight(), b)) return;
    // Pixels matching transparentColor are left out, which is how an image without alpha shows a
    // background.
    platform::drawBitmapKeyed(context->getSystemContext(), b.x, b.y, b.width, b.height,
                              image->bitmap(), b.sx, b.sy, transparentColor.toPlatform());
}

void CBitmap::drawBlended(CDrawContext* context, const CRect& rect, const CPoint& offset,
                          uint8_t alpha) {
    Block b;
    if (!image || !clipBlock(context, rect, offset, getWidth(), getHeight(), b)) return;
    // The last argument says whether the image's own alpha applies on top of the constant alpha.
    platform::drawBitmapBlended(context->getSystemContext(), b.x, b.y, b.width, b.height,
                                image->bitmap(), b.sx, b.sy, alpha, !hasNoAlpha());
}

} // namespace toolkit
