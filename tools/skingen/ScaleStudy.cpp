// skinscale WORK_DIR: how close each way of showing the skin at a scale above 1 comes to the skin
// drawn directly at that scale (by cairo, unquantised, the best picture there is), and what each
// way costs in file bytes and time. Prints one table per scale; resources/README.md quotes them.
//
// Ways compared, for every image but the needle strips, at each scale f:
// - "PNG at f": the skin drawn at f and stored as the catalogue stores it (quantised), decoded
//   as the plug-in decodes it. What one stored set per scale would give.
// - "from S, K": the set stored at scale S, decoded and resampled with kernel K to f.
// - "1.0 stretched": the committed 1.0 image enlarged to f (Catmull-Rom): what a system that
//   stretches the editor shows. For comparison only.
#include "Catalogue.h"
#include "skin/NeedleRaster.h"
#include "skin/Resample.h"
#include "skin/ScaledImages.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace skingen;

namespace {

// Premultiplied pixels as the plug-in holds them.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> data;

    skin::PixelView view() const { return {data.data(), width, height, std::ptrdiff_t(width) * 4}; }
};

void premultiplyInto(const std::uint8_t* rgba, int w, int h, Pixels& out) {
    out.width = w;
    out.height = h;
    out.data.assign(rgba, rgba + std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < out.data.size(); i += 4) {
        const unsigned a = out.data[i + 3];
        if (a < 255)
            for (int c = 0; c < 3; ++c)
                out.data[i + c] = std::uint8_t((out.data[i + c] * a) >> 8);
    }
}

Pixels premultiplied(const Image& img) {
    Pixels p;
    premultiplyInto(img.rgba.data(), img.width, img.height, p);
    return p;
}

Pixels decodeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
    if (!px)
        throw std::runtime_error("cannot decode " + path);
    Pixels p;
    premultiplyInto(px, w, h, p);
    stbi_image_free(px);
    return p;
}

// A film strip resampled frame by frame into frames of the given size, as the plug-in does.
Pixels resampleStrip(const Pixels& src, int frames, int width, int frame, const skin::Kernel& k) {
    Pixels out;
    out.width = width;
    out.height = frame * frames;
    out.data.assign(std::size_t(out.width) * out.height * 4, 0);
    skin::resampleFrames(src.view(), frames, {out.data.data(), width, out.height, std::ptrdiff_t(width) * 4}, k);
    return out;
}

// Sum of squared differences between horizontal and vertical neighbours: how much fine detail
// (sharp edges) a picture has.
double edgeEnergy(const Pixels& p) {
    double e = 0;
    for (int y = 0; y + 1 < p.height; ++y)
        for (int x = 0; x + 1 < p.width; ++x)
            for (int c = 0; c < 4; ++c) {
                const double v = p.data[(std::size_t(y) * p.width + x) * 4 + c];
                const double r = p.data[(std::size_t(y) * p.width + x + 1) * 4 + c];
                const double d = p.data[(std::size_t(y + 1) * p.width + x) * 4 + c];
                e += (r - v) * (r - v) + (d - v) * (d - v);
            }
    return e;
}

struct Error {
    double squares = 0;
    double count = 0;
    double edges = 0, referenceEdges = 0;
    void add(const Pixels& a, const Pixels& b) {
        if (a.width != b.width || a.height != b.height)
            throw std::runtime_error("sizes differ");
        for (std::size_t i = 0; i < a.data.size(); ++i) {
            const double d = double(a.data[i]) - double(b.data[i]);
            squares += d * d;
        }
        count += double(a.data.size());
        edges += edgeEnergy(a);
        referenceEdges += edgeEnergy(b);
    }
    double sharpness() const { return referenceEdges == 0 ? 1.0 : edges / referenceEdges; }
    double psnr() const { return squares == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * count / squares); }
};

std::string fileOf(const Entry& e) { return std::to_string(e.id) + "-" + e.name + ".png"; }

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WORK_DIR\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path work = argv[1];
    const Fonts fonts;
    const double scales[] = {1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0};
    std::map<double, std::size_t> bytes;
    for (double s : scales) {
        const fs::path dir = work / std::to_string(s);
        fs::create_directories(dir);
        for (const Entry& e : catalogue()) {
            if (e.needle())
                continue;
            const fs::path file = dir / fileOf(e);
            if (!fs::exists(file))
                writePng(file.string(), e.draw(fonts, s), e.storage);
            bytes[s] += fs::file_size(file);
        }
    }
    std::printf("stored sets (all images but the needle strips):\n");
    for (double s : scales)
        std::printf("  scale %.2f: %zu bytes\n", s, bytes[s]);

    const struct {
        const char* name;
        skin::Kernel kernel;
    } kernels[] = {{"box", skin::boxKernel()},
                   {"triangle", skin::triangleKernel()},
                   {"catmull-rom", skin::catmullRomKernel()},
                   {"lanczos3", skin::lanczos3Kernel()}};
    auto stored = [&](double s, const Entry& e) { return decodeFile((work / std::to_string(s) / fileOf(e)).string()); };
    for (double f : {1.1, 1.25, 1.4, 1.5, 1.9, 2.0, 2.4, 2.5, 2.9}) {
        double above = 3.0;
        for (double s : scales)
            if (s > f + 1e-9 && s < above)
                above = s;
        const bool onGrid = std::find(std::begin(scales), std::end(scales), f) != std::end(scales);
        std::map<std::string, Error> total;
        std::map<std::string, double> worst;
        for (const Entry& e : catalogue()) {
            if (e.needle())
                continue;
            const Pixels reference = premultiplied(e.draw(fonts, f));
            const int frames = reference.height / scaledLength(e.frameHeight, f);
            const int frame = reference.height / frames;
            auto score = [&](const std::string& way, const Pixels& p) {
                Error one;
                one.add(p, reference);
                total[way].add(p, reference);
                if (!worst.count(way) || one.psnr() < worst[way])
                    worst[way] = one.psnr();
                if (std::getenv("STUDY_VERBOSE"))
                    std::printf("    %d %-26s %6.2f\n", e.id, way.c_str(), one.psnr());
            };
            auto resampled = [&](double s, const skin::Kernel& k) {
                const Pixels p = stored(s, e);
                return resampleStrip(p, frames, reference.width, frame, k);
            };
            if (onGrid)
                score("stored at f", stored(f, e));
            for (const auto& k : kernels) {
                char way[64];
                if (above != 3.0) {
                    std::snprintf(way, sizeof way, "from %.2f, %s", above, k.name);
                    score(way, resampled(above, k.kernel));
                }
                std::snprintf(way, sizeof way, "from 3.00, %s", k.name);
                score(way, resampled(3.0, k.kernel));
            }
            score("1.0 stretched", resampled(1.0, skin::catmullRomKernel()));
        }
        std::printf("\nscale %.2f: against the skin drawn at %.2f: PSNR (dB, all images together / worst image),"
                    " edge energy (1 = as sharp)\n", f, f);
        for (const auto& [way, err] : total)
            std::printf("  %-26s %6.2f / %6.2f  %5.2f\n", way.c_str(), err.psnr(), worst[way], err.sharpness());
    }

    // The needle: drawn by the plug-in (NeedleRaster) against cairo's needle at the same scale.
    for (double f : {1.25, 1.5, 2.0, 3.0}) {
        std::map<std::string, Error> total;
        for (SkinSize size : {SkinSize::Small, SkinSize::Large}) {
            for (NeedleKind kind : {NeedleKind::Main, NeedleKind::Hold}) {
                const MeterGeometry g = layoutFor(size).meter;
                const NeedleStyle style = needleStyle(g, size == SkinSize::Large, kind == NeedleKind::Hold);
                const Image strip = drawNeedleStrip(size, kind, 1.0);
                for (int frame : {0, 20, 42, 65, 84, 100, 129}) {
                    Pixels reference = premultiplied(drawNeedleFrame(size, kind, frame, f));
                    for (std::size_t i = 0; i < reference.data.size(); i += 4)
                        std::swap(reference.data[i], reference.data[i + 2]); // to blue first
                    Pixels drawn{reference.width, reference.height,
                                 std::vector<std::uint8_t>(reference.data.size(), 0)};
                    skin::drawNeedle(g, style, frame, f,
                                     {drawn.data.data(), drawn.width, drawn.height, std::ptrdiff_t(drawn.width) * 4});
                    total["drawn by the plug-in"].add(drawn, reference);
                    Pixels one;
                    premultiplyInto(strip.rgba.data() + std::size_t(frame) * g.frameHeight * g.frameWidth * 4,
                                    g.frameWidth, g.frameHeight, one);
                    for (std::size_t i = 0; i < one.data.size(); i += 4)
                        std::swap(one.data[i], one.data[i + 2]);
                    total["1.0 frame stretched"].add(
                        resampleStrip(one, 1, reference.width, reference.height, skin::catmullRomKernel()),
                        reference);
                }
            }
        }
        std::printf("\nneedle at %.2f (both sizes and colours, 7 frames each): PSNR (dB), edge energy\n", f);
        for (const auto& [way, err] : total)
            std::printf("  %-26s %6.2f  %5.2f\n", way.c_str(), err.psnr(), err.sharpness());
    }

    // Processor time for the images an opening needs at a stored step (decoding only) and between
    // steps (decoding the 3.0 images and resampling them), the fastest of five runs.
    for (const char* size : {"small", "large"}) {
        for (double f : {2.0, 2.4}) {
            double best = 1e9;
            for (int run = 0; run < 5; ++run) {
                const double start = cpuSeconds();
                for (const Entry& e : catalogue()) {
                    const bool shared = e.id % 100 >= 4 && e.id % 100 <= 7;
                    if (e.needle() || (!shared && (e.id / 100 == 2) != (std::string(size) == "large")))
                        continue;
                    const int step = skin::storedStep(f);
                    const Pixels stored = decodeFile((work / std::to_string(step > 0 ? f : 3.0) / fileOf(e)).string());
                    if (step < 0) {
                        const int frames = stored.height / scaledLength(e.frameHeight, 3.0);
                        resampleStrip(stored, frames, scaledLength(stored.width / 3, f), scaledLength(e.frameHeight, f),
                                      skin::skinKernel());
                    }
                }
                best = std::min(best, cpuSeconds() - start);
            }
            std::printf("\n%s editor's images at %.1f: %.1f ms of processor time", size, f, best * 1000);
        }
    }
    std::printf("\n");
    return 0;
}
