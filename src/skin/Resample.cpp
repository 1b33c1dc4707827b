#include "skin/Resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace skin {

namespace {

constexpr int kWeightBits = 14;          // weights of one output pixel sum to 1 << 14
constexpr int kBetweenBits = 6;          // fraction bits kept between the two passes
constexpr int kSubsamples = 16;          // per source pixel, to integrate a kernel over it

double box(double t) { return std::abs(t) < 0.5 ? 1.0 : 0.0; }

double triangle(double t) { return std::max(0.0, 1.0 - std::abs(t)); }

double catmullRom(double t) {
    t = std::abs(t);
    if (t < 1.0)
        return 1.5 * t * t * t - 2.5 * t * t + 1.0;
    if (t < 2.0)
        return -0.5 * t * t * t + 2.5 * t * t - 4.0 * t + 2.0;
    return 0.0;
}

double sinc(double x) {
    if (x == 0.0)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos3(double t) { return std::abs(t) < 3.0 ? sinc(t) * sinc(t / 3.0) : 0.0; }

// The taps of every output pixel along one axis: output o takes source pixels first[o] to
// first[o] + count - 1 with weights[o * count ...]. Every output has the same number of taps (zero
// weights fill up), so the loops over them have a fixed length.
struct Taps {
    int count = 0;
    std::vector<int> first;
    std::vector<std::int32_t> weights;
};

// For every output pixel along an axis of srcLength source pixels, the source pixels it takes
// and their weights: the kernel, stretched over the source pixels one output pixel covers when
// shrinking. Source indices past the edges repeat the edge.
Taps taps(int srcLength, int dstLength, const Kernel& kernel) {
    const double step = double(srcLength) / dstLength; // source pixels per output pixel
    const double stretch = std::max(step, 1.0);
    const double reach = kernel.radius * stretch;
    Taps out;
    out.count = std::min(srcLength, int(std::ceil(2 * reach)) + 1);
    out.first.resize(std::size_t(dstLength));
    out.weights.assign(std::size_t(dstLength) * std::size_t(out.count), 0);
    std::vector<double> folded;
    for (int o = 0; o < dstLength; ++o) {
        const double centre = (o + 0.5) * step;
        const int from = int(std::floor(centre - reach));
        const int to = int(std::ceil(centre + reach));
        // Taps beyond the edges fold onto the edge pixels.
        const int lo = std::max(from, 0), hi = std::min(to, srcLength);
        folded.assign(std::size_t(hi - lo), 0.0);
        double sum = 0;
        for (int i = from; i < to; ++i) {
            double acc = 0;
            if (kernel.integrate) {
                for (int s = 0; s < kSubsamples; ++s)
                    acc += kernel.weight((i + (s + 0.5) / kSubsamples - centre) / stretch);
            } else {
                acc = kernel.weight((i + 0.5 - centre) / stretch);
            }
            folded[std::size_t(std::clamp(i, lo, hi - 1) - lo)] += acc;
            sum += acc;
        }
        const int first = std::clamp(lo, 0, srcLength - out.count);
        out.first[std::size_t(o)] = first;
        std::int32_t* w = &out.weights[std::size_t(o) * std::size_t(out.count)];
        std::int32_t total = 0;
        int biggest = lo - first;
        for (std::size_t k = 0; k < folded.size(); ++k) {
            const int at = lo - first + int(k);
            w[at] = std::int32_t(std::lround(folded[k] / sum * (1 << kWeightBits)));
            total += w[at];
            if (std::abs(w[at]) > std::abs(w[biggest]))
                biggest = at;
        }
        // Rounding must not change the picture's brightness: the weights sum exactly to one.
        w[biggest] += (1 << kWeightBits) - total;
    }
    return out;
}

} // namespace

Kernel boxKernel() { return {0.5, box, true}; }
Kernel triangleKernel() { return {1.0, triangle}; }
Kernel catmullRomKernel() { return {2.0, catmullRom}; }
Kernel lanczos3Kernel() { return {3.0, lanczos3}; }

Kernel skinKernel() { return catmullRomKernel(); }

void resample(const PixelView& src, const MutablePixelView& dst, const Kernel& kernel) {
    if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0)
        return;
    const Taps across = taps(src.width, dst.width, kernel);
    const Taps down = taps(src.height, dst.height, kernel);

    // Across every source row first, into rows of dst.width pixels with kBetweenBits fraction
    // bits (16 bits hold them with room for the kernels' overshoot).
    const std::size_t rowValues = std::size_t(dst.width) * 4;
    std::vector<std::int16_t> between(rowValues * std::size_t(src.height));
    constexpr int kAcrossShift = kWeightBits - kBetweenBits;
    for (int y = 0; y < src.height; ++y) {
        const std::uint8_t* in = src.row(y);
        std::int16_t* out = &between[std::size_t(y) * rowValues];
        const std::int32_t* w = across.weights.data();
        for (int x = 0; x < dst.width; ++x, w += across.count) {
            std::int32_t acc[4] = {1 << (kAcrossShift - 1), 1 << (kAcrossShift - 1), 1 << (kAcrossShift - 1),
                                   1 << (kAcrossShift - 1)};
            const std::uint8_t* p = in + std::size_t(across.first[std::size_t(x)]) * 4;
            for (int k = 0; k < across.count; ++k, p += 4)
                for (int c = 0; c < 4; ++c)
                    acc[c] += w[k] * p[c];
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = std::int16_t(acc[c] >> kAcrossShift);
        }
    }

    // Then down every column.
    constexpr int kDownShift = kWeightBits + kBetweenBits;
    std::vector<std::int32_t> acc(rowValues);
    for (int y = 0; y < dst.height; ++y) {
        std::fill(acc.begin(), acc.end(), 1 << (kDownShift - 1));
        const std::int32_t* w = &down.weights[std::size_t(y) * std::size_t(down.count)];
        const int first = down.first[std::size_t(y)];
        for (int k = 0; k < down.count; ++k) {
            if (w[k] == 0)
                continue;
            const std::int16_t* in = &between[std::size_t(first + k) * rowValues];
            for (std::size_t i = 0; i < rowValues; ++i)
                acc[i] += w[k] * in[i];
        }
        std::uint8_t* out = dst.row(y);
        for (std::size_t i = 0; i < rowValues; i += 4) {
            const int alpha = std::clamp(acc[i + 3] >> kDownShift, 0, 255);
            for (std::size_t c = 0; c < 3; ++c)
                out[i + c] = std::uint8_t(std::clamp(acc[i + c] >> kDownShift, 0, alpha));
            out[i + 3] = std::uint8_t(alpha);
        }
    }
}

} // namespace skin
