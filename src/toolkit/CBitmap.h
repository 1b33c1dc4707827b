// A picture loaded from a PNG resource of the module, held as premultiplied 32-bit pixels and
// drawn block-wise into a drawing context. Film strips select their frames by source offset.
// A bitmap owns no platform object: it shares the image it draws from (ImageCache), with every
// other bitmap of the same resource; each bitmap object is still made, counted and released by
// its own users.
#pragma once

#include "platform/Graphics.h"
#include "toolkit/CColor.h"
#include "toolkit/DecodedImage.h"
#include "toolkit/CRect.h"
#include "toolkit/CReferenceCounter.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace toolkit {

class CDrawContext;

class CBitmap : public CReferenceCounter, private LiveCounter<CBitmap> {
public:
    explicit CBitmap(int32_t resourceId);
    // Decodes PNG bytes held in memory (images that do not come from the module's resources).
    CBitmap(const unsigned char* pngBytes, std::size_t size);
    ~CBitmap() override;

    static int liveCount() { return LiveCounter<CBitmap>::live(); }

    virtual void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint());
    virtual void drawWithTransparency(CDrawContext* context, const CRect& rect,
                                      const CPoint& offset = CPoint());
    virtual void drawBlended(CDrawContext* context, const CRect& rect, const CPoint& offset,
                             uint8_t alpha);
    virtual void dispose();
    virtual bool loadFromResource(int32_t resourceId);
    virtual bool loadFromFile(const char* fileName);

    int32_t getResourceId() const { return resourceId; }
    int32_t getWidth() const { return image ? image->width() : 0; }
    int32_t getHeight() const { return image ? image->height() : 0; }
    bool isLoaded() const { return image != nullptr; }
    // Loaded from the platform's bitmap resource rather than a PNG: drawn without alpha.
    bool hasNoAlpha() const { return image && image->hasNoAlpha(); }
    CColor getTransparentColor() const { return transparentColor; }
    // The pixels of a PNG-loaded bitmap: blue, green, red, alpha, premultiplied, bottom-up rows.
    const uint8_t* getPixels() const { return image ? image->pixels() : nullptr; }
    // The image drawn from, shared with every other bitmap of the same resource.
    const DecodedImage* getDecodedImage() const { return image.get(); }

private:
    int32_t resourceId;
    CColor transparentColor = kTransparentCColor; // the key colour of an image without alpha
    std::shared_ptr<const DecodedImage> image;     // none while empty
};

} // namespace toolkit
