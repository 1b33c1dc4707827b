// Loading bitmaps: channel conversion, palettes, resource ids, failures, and drawing edge cases.
#include "LiveObjects.h"
#include "PngMaker.h"
#include "TestPlatform.h"

#include "toolkit/CBitmap.h"
#include "toolkit/COffscreenContext.h"

#include <gtest/gtest.h>

#include <string>

using namespace toolkit;

namespace {

// Fixture for the bitmap tests, with two helpers: one reads colour back from a draw context and
// one reads bytes straight out of a bitmap's own buffer.
class Bitmaps : public testsupport::NoLeaks {
protected:
    uint32_t pixel(CDrawContext* c, int x, int y) {
        // Only the low 24 colour bits are kept, so a result compares directly with values such as
        // 0xFFFFFF or with CColor::toPlatform(), whatever the platform leaves in the top byte.
        return platform::getPixel(c->getSystemContext(), x, y) & 0xFFFFFF;
    }
    // The first pixel of the top image row as blue, green, red, alpha.
    std::vector<uint8_t> topLeft(const CBitmap& b) {
        // The buffer holds four bytes per pixel with the top image row last in memory, so that row
        // starts (height - 1) * width * 4 bytes in: 16 bytes for a bitmap 2 wide and 3 high, and 0
        // for the 1x1 images used here.
        const uint8_t* p = b.getPixels() + size_t(b.getHeight() - 1) * size_t(b.getWidth()) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    testsupport::ImageLibrary library;
};

TEST_F(Bitmaps, ChannelsAndPalettesConvertToPremultipliedBgra) {
    struct Case {
        const char* what;
        std::vector<unsigned char> png;
        std::vector<uint8_t> expected;
    };
    // Colour is multiplied by alpha / 255 and stored blue first. For "rgba", 200 * 128 / 255 ≈
    // 100, 100 * 128 / 255 ≈ 50 and 50 * 128 / 255 ≈ 25, giving {25, 50, 100, 128}. Grey is copied
    // into all three colour bytes.
    const Case cases[] = {
        {"rgba", testsupport::makePng(1, 1, 4, {200, 100, 50, 128}), {25, 50, 100, 128}},
        {"opaque rgba unchanged", testsupport::makePng(1, 1, 4, {7, 8, 9, 255}), {9, 8, 7, 255}},
        {"alpha zero", testsupport::makePng(1, 1, 4, {70, 80, 90, 0}), {0, 0, 0, 0}},
        {"rgb", testsupport::makePng(1, 1, 3, {10, 20, 30}), {30, 20, 10, 255}},
        {"palette", testsupport::makePalettePng(1, 1, {10, 20, 30}, {}, {0}), {30, 20, 10, 255}},
        {"palette with transparency",
         testsupport::makePalettePng(1, 1, {200, 100, 50}, {128}, {0}), {25, 50, 100, 128}},
        {"grey widened", testsupport::makePng(1, 1, 1, {77}), {77, 77, 77, 255}},
    };
    for (const Case& k : cases) {
        auto* b = new CBitmap(k.png.data(), k.png.size());
        ASSERT_TRUE(b->isLoaded()) << k.what;
        // Even the rgb, grey and opaque palette sources, which carry no alpha, are expected to
        // report alpha, because every result is four-channel data with alpha 255.
        EXPECT_FALSE(b->hasNoAlpha()) << k.what;
        EXPECT_EQ(topLeft(*b), k.expected) << k.what;
        // Bitmaps are reference counted; this single release drops the reference the constructor
        // handed out.
        b->release();
    }
}

TEST_F(Bitmaps, FailedLoadsLeaveAnEmptyBitmapThatDrawsNothing) {
    const std::string garbage = "\x89PNG not really";
    auto* bad = new CBitmap(reinterpret_cast<const unsigned char*>(garbage.data()), garbage.size());
    EXPECT_FALSE(bad->isLoaded());
    EXPECT_EQ(bad->getWidth(), 0);
    // An id the resource lookup does not find gives an unloaded bitmap, just as undecodable bytes
    // do.
    auto* missing = new CBitmap(4242);
    EXPECT_FALSE(missing->isLoaded());
    // A background no empty or zeroed pixel data could leave behind: a bitmap that drew black,
    // transparent black or anything else shows on it.
    const CColor background{40, 90, 160, 255};
    auto* c = new COffscreenContext(nullptr, 4, 4, background);
    for (CBitmap* b : {bad, missing}) {
        b->draw(c, CRect(0, 0, 4, 4));
        b->drawWithTransparency(c, CRect(0, 0, 4, 4));
        b->drawBlended(c, CRect(0, 0, 4, 4), CPoint(), 200);
    }
    // All 16 pixels must still equal the background after three kinds of draw from each empty
    // bitmap.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(c, x, y), background.toPlatform()) << x << "," << y;
    // Loading from a file is not supported: it empties a loaded bitmap.
    const auto png = testsupport::makePng(2, 2, 3, std::vector<unsigned char>(12, 255));
    auto* loaded = new CBitmap(png.data(), png.size());
    EXPECT_FALSE(loaded->loadFromFile("image.png"));
    EXPECT_FALSE(loaded->isLoaded());
    EXPECT_EQ(loaded->getWidth(), 0);
    // The offscreen context is reference counted like the bitmaps, so all four are released the
    // same way.
    for (CReferenceCounter* o : std::initializer_list<CReferenceCounter*>{bad, missing, c, loaded})
        o->release();
}

TEST_F(Bitmaps, ASourceBlockOutsideTheBitmapIsCutOff) {
    const auto png = testsupport::makePng(2, 2, 3, std::vector<unsigned char>(12, 255));
    auto* b = new CBitmap(png.data(), png.size());
    auto* c = new COffscreenContext(nullptr, 8, 8, kBlackCColor);
    // The destination block starts at source pixel (1,1). Frame pixel (2,2) takes that white
    // pixel, while (3,2) and (2,3) would need source column or row 2 of a 2x2 image, so they stay
    // black.
    b->draw(c, CRect(2, 2, 8, 8), CPoint(1, 1)); // only one source pixel exists there
    EXPECT_EQ(pixel(c, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(pixel(c, 3, 2), 0u);
    EXPECT_EQ(pixel(c, 2, 3), 0u);
    // With offset (-1,-1), frame pixel (5,5) maps to source (-1,-1), which does not exist, and
    // (6,6) maps to source (0,0).
    b->draw(c, CRect(5, 5, 7, 7), CPoint(-1, -1)); // the block starts before the bitmap
    EXPECT_EQ(pixel(c, 5, 5), 0u);
    EXPECT_EQ(pixel(c, 6, 6), 0xFFFFFFu);
    b->release();
    c->release();
}

TEST_F(Bitmaps, ResourceLookupUsesTheLow16BitsOfTheId) {
    // 0x70000 + 101 is 0x70065; only its low 16 bits, 101, choose the image.
    auto* b = new CBitmap(0x70000 + 101); // the small background
    EXPECT_TRUE(b->isLoaded());
    EXPECT_EQ(b->getWidth(), 250);
    EXPECT_EQ(b->getHeight(), 303);
    // The id is kept as given, high bits included, even though the lookup ignored them.
    EXPECT_EQ(b->getResourceId(), 0x70000 + 101);
    // Without a transparent colour set, a loaded resource reports kTransparentCColor.
    EXPECT_EQ(b->getTransparentColor(), kTransparentCColor);
    // Loading a new resource replaces the current image in place, so the width changes to that of
    // image 109.
    EXPECT_TRUE(b->loadFromResource(109));
    EXPECT_EQ(b->getWidth(), 28);
    // A failed resource load empties the bitmap instead of keeping the image loaded before it.
    EXPECT_FALSE(b->loadFromResource(999));
    EXPECT_FALSE(b->isLoaded());
    b->release();
}

} // namespace

namespace {

// Damaged image data must give an empty or a valid bitmap, never a crash or a stray write
// (AddressSanitizer watches the native runs).
TEST_F(Bitmaps, DamagedPngBytesAreRejectedSafely) {
    // 8 * 6 = 48 pixels at four bytes each make 192 sample bytes; the casts wrap each value modulo
    // 256.
    std::vector<unsigned char> samples;
    for (int i = 0; i < 8 * 6; ++i)
        samples.insert(samples.end(), {(unsigned char)(i * 5), (unsigned char)(i * 3), 7,
                                       (unsigned char)(i * 11)});
    const auto good = testsupport::makePng(8, 6, 4, samples);
    // Two palette entries (six RGB bytes), one transparency value and six indexes, one for each
    // pixel of the 3x2 image.
    const auto palette = testsupport::makePalettePng(3, 2, {1, 2, 3, 4, 5, 6}, {9}, {0, 1, 0, 1, 1, 0});
    uint32_t seed = 12345;
    // Linear congruential generator with a fixed seed, so every run applies the same damage; the
    // unsigned arithmetic wraps modulo 2^32.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    auto* target = new COffscreenContext(nullptr, 16, 16, kBlackCColor);
    int loaded = 0;
    for (const auto* original : {&good, &palette}) {
        // 600 damaged copies of each original, 1200 decodes in all.
        for (int round = 0; round < 600; ++round) {
            std::vector<unsigned char> bytes = *original;
            // Between one and four changes are made to each copy.
            const int changes = 1 + int(next() % 4);
            for (int c = 0; c < changes; ++c) {
                // The index is taken from the current size, so it stays in range after an earlier
                // cut. Because a cut keeps at + 1 bytes, the size never reaches zero and the
                // modulo never divides by zero.
                const size_t at = next() % bytes.size();
                // One of three kinds of damage: a random byte, a single flipped bit, or truncation
                // just after the chosen byte.
                switch (next() % 3) {
                case 0: bytes[at] = (unsigned char)next(); break;
                case 1: bytes[at] ^= (unsigned char)(1u << (next() % 8)); break;
                default: bytes.resize(at + 1); break; // cut short
                }
            }
            auto* b = new CBitmap(bytes.data(), bytes.size());
            if (b->isLoaded()) {
                ++loaded;
                EXPECT_GT(b->getWidth(), 0);
                // A damaged image that still decodes is also drawn, so its pixel data is read as
                // well as its header.
                b->draw(target, CRect(0, 0, 16, 16));
            } else {
                // A rejected copy must be left empty, the same as the failed loads above.
                EXPECT_EQ(b->getWidth(), 0);
            }
            b->release();
        }
    }
    // If nothing decoded, the loaded branch above would never have run.
    EXPECT_GT(loaded, 0) << "some damage (in ancillary bytes) still decodes";
    target->release();
}

} // namespace
