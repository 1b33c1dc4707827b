// Resampling premultiplied pixels: sizes, brightness, edges, alpha, row order and the same bits on
// every target.
#include "skin/Resample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace skin;

namespace {

// A picture of premultiplied pixels, rows top to bottom.
struct Picture {
    int width, height;
    std::vector<std::uint8_t> px;

    Picture(int w, int h, std::uint8_t fill = 0) : width(w), height(h), px(std::size_t(w) * h * 4, fill) {}
    std::uint8_t* at(int x, int y) { return &px[(std::size_t(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &px[(std::size_t(y) * width + x) * 4]; }
    PixelView view() const { return {px.data(), width, height, std::ptrdiff_t(width) * 4}; }
    MutablePixelView target() { return {px.data(), width, height, std::ptrdiff_t(width) * 4}; }
};

// Random premultiplied pixels: colour never above alpha.
Picture noise(int w, int h, unsigned seed) {
    std::mt19937 random(seed);
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* q = p.at(x, y);
            q[3] = std::uint8_t(random() % 3 == 0 ? 255 : random() % 256);
            for (int c = 0; c < 3; ++c)
                q[c] = std::uint8_t(random() % (q[3] + 1));
        }
    return p;
}

const Kernel kKernels[] = {skinKernel(), boxKernel(), triangleKernel(), catmullRomKernel(), lanczos3Kernel()};

struct Sizes {
    int sw, sh, dw, dh;
};
const Sizes kSizes[] = {{90, 60, 60, 40},   {90, 60, 75, 50},  {17, 13, 5, 3}, {40, 40, 39, 41},
                        {20, 10, 1, 1},     {5, 3, 17, 13},    {1, 1, 4, 4},   {300, 7, 113, 7}};

} // namespace

TEST(Resample, AFlatPictureStaysFlatAtEverySizeWithEveryKernel) {
    for (const Kernel& k : kKernels)
        for (const Sizes& s : kSizes) {
            Picture src(s.sw, s.sh);
            for (int y = 0; y < s.sh; ++y)
                for (int x = 0; x < s.sw; ++x) {
                    std::uint8_t* q = src.at(x, y);
                    q[0] = 37, q[1] = 90, q[2] = 141, q[3] = 200;
                }
            Picture dst(s.dw, s.dh, 7);
            resample(src.view(), dst.target(), k);
            for (int y = 0; y < s.dh; ++y)
                for (int x = 0; x < s.dw; ++x)
                    ASSERT_EQ(std::vector<int>(dst.at(x, y), dst.at(x, y) + 4), (std::vector<int>{37, 90, 141, 200}))
                        << s.sw << "x" << s.sh << " to " << s.dw << "x" << s.dh << " at " << x << "," << y
                        << " kernel radius " << k.radius;
        }
}

TEST(Resample, TheSameSizeGivesThePictureBackWithPointKernels) {
    const Picture src = noise(23, 17, 1);
    for (const Kernel& k : {triangleKernel(), catmullRomKernel(), lanczos3Kernel()}) {
        Picture dst(23, 17);
        resample(src.view(), dst.target(), k);
        EXPECT_EQ(dst.px, src.px) << "kernel radius " << k.radius;
    }
}

TEST(Resample, HalvingWithTheAreaKernelAveragesEachBlockOfFour) {
    const Picture src = noise(8, 6, 2);
    Picture dst(4, 3);
    resample(src.view(), dst.target(), boxKernel());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c) {
                const int sum = src.at(2 * x, 2 * y)[c] + src.at(2 * x + 1, 2 * y)[c] + src.at(2 * x, 2 * y + 1)[c] +
                                src.at(2 * x + 1, 2 * y + 1)[c];
                EXPECT_NEAR(dst.at(x, y)[c], sum / 4.0, 0.5) << x << "," << y << " channel " << c;
            }
}

TEST(Resample, ResultsStayPremultipliedDespiteTheKernelsOvershoot) {
    // Hard edges between opaque white and transparent, and noise: the sharpening kernels ring.
    Picture edges(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if ((x / 3 + y / 5) % 2)
                std::fill(edges.at(x, y), edges.at(x, y) + 4, 255);
    for (const Picture& src : {edges, noise(30, 30, 3)})
        for (const Kernel& k : kKernels)
            for (const Sizes& s : {Sizes{30, 30, 13, 11}, Sizes{30, 30, 29, 23}, Sizes{30, 30, 47, 40}}) {
                Picture dst(s.dw, s.dh);
                resample(src.view(), dst.target(), k);
                for (int y = 0; y < s.dh; ++y)
                    for (int x = 0; x < s.dw; ++x)
                        for (int c = 0; c < 3; ++c)
                            ASSERT_LE(dst.at(x, y)[c], dst.at(x, y)[3]) << x << "," << y;
            }
}

TEST(Resample, AViewReadsOnlyItsOwnRowsSoFramesOfAStripStayApart) {
    // Three frames of a strip, each a different flat colour; frame 1 resampled alone must show
    // nothing of its neighbours, even with the widest kernel.
    Picture strip(12, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 12; ++x) {
            std::uint8_t* q = strip.at(x, y);
            q[3] = 255;
            q[y / 10] = 255;
        }
    const PixelView frame1{strip.at(0, 10), 12, 10, 12 * 4};
    Picture dst(9, 7);
    resample(frame1, dst.target(), lanczos3Kernel());
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(std::vector<int>(dst.at(x, y), dst.at(x, y) + 4), (std::vector<int>{0, 255, 0, 255}));
}

TEST(Resample, RowsStoredBottomUpGiveTheSamePicture) {
    const Picture src = noise(31, 19, 4);
    Picture topDown(20, 12);
    resample(src.view(), topDown.target());
    // The same pixels with the rows in reverse order in memory, read through a negative stride.
    Picture flippedSrc(31, 19), flippedDst(20, 12);
    for (int y = 0; y < 19; ++y)
        std::copy(src.at(0, y), src.at(0, y) + 31 * 4, flippedSrc.at(0, 18 - y));
    resample({flippedSrc.at(0, 18), 31, 19, -31 * 4}, {flippedDst.at(0, 11), 20, 12, -20 * 4});
    for (int y = 0; y < 12; ++y)
        ASSERT_TRUE(std::equal(topDown.at(0, y), topDown.at(0, y) + 20 * 4, flippedDst.at(0, 11 - y))) << y;
}

TEST(Resample, EmptyViewsDoNothing) {
    Picture dst(4, 4, 9);
    const Picture src = noise(4, 4, 5);
    resample({src.px.data(), 0, 4, 16}, dst.target());
    resample({src.px.data(), 4, 0, 16}, dst.target());
    resample(src.view(), {dst.px.data(), 0, 4, 16});
    resample(src.view(), {dst.px.data(), 4, -1, 16});
    for (std::uint8_t v : dst.px)
        ASSERT_EQ(v, 9);
}

TEST(Resample, EveryTargetComputesTheSameBits) {
    // The skin's pictures between two stored scales must not depend on the machine: integer
    // arithmetic after weights computed with plain double operations. The sum below was taken
    // on x86-64 Linux; the 32- and 64-bit Windows builds must reach it too. (Lanczos is left out:
    // its weights take std::sin, which each C library computes its own way.)
    const Picture src = noise(97, 61, 6);
    std::uint64_t hash = 1469598103934665603ull;
    for (const Kernel& k : {skinKernel(), boxKernel(), triangleKernel(), catmullRomKernel()})
        for (const Sizes& s : {Sizes{97, 61, 64, 40}, Sizes{97, 61, 83, 53}, Sizes{97, 61, 130, 70}}) {
            Picture dst(s.dw, s.dh);
            resample(src.view(), dst.target(), k);
            for (std::uint8_t v : dst.px)
                hash = (hash ^ v) * 1099511628211ull;
        }
    EXPECT_EQ(hash, 5427560262385420961ull);
}
