/*
 * Builds what the CLAP tests share: one CLAP library loaded on first use and kept for the whole
 * program, instances created from it, state bytes built from floats and an optional label, a
 * readable comparison of two images, and stereo test signals. floatBytes writes each float's bits
 * low byte first, so the bytes come out little-endian on any machine. labelledState puts the
 * label's length, counting its zero, in front of the default values.
 */
#include "ClapTestSupport.h"

#include <cstring>
#include <limits>
#include <random>

namespace claptest {

vuhost::ClapLibrary& library() {
    // A function-local static, so the module is loaded on the first call and every later test in
    // the program shares it.
    static std::unique_ptr<vuhost::ClapLibrary> loaded = vuhost::ClapLibrary::load(kClapModule);
    return *loaded;
}

std::unique_ptr<vuhost::ClapInstance> newInstance(vuhost::ClapHostOffer offer) {
    return vuhost::ClapInstance::create(library(), kPluginId, offer);
}

std::vector<uint8_t> floatBytes(std::initializer_list<float> values, const char* text) {
    std::vector<uint8_t> bytes;
    for (float v : values) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    // The + 1 copies the terminating zero as well, which the state format keeps after the label.
    if (text != nullptr) bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
    return bytes;
}

std::vector<uint8_t> labelledState(const std::string& label) {
    // The first float is the label's length with its zero: "Mix bus" has 7 bytes, so it becomes
    // 8.0.
    return floatBytes({static_cast<float>(label.size() + 1), 0.625f, 0.5f, 0.0f, 0.0f},
                      label.c_str());
}

std::string difference(const vuhost::Image& a, const vuhost::Image& b) {
    if (a.width != b.width || a.height != b.height)
        return "sizes differ: " + std::to_string(a.width) + " x " + std::to_string(a.height) +
               " and " + std::to_string(b.width) + " x " + std::to_string(b.height);
    long count = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y) && count++ == 0) firstX = x, firstY = y;
    return count == 0 ? ""
                      : std::to_string(count) + " pixels differ, the first at (" +
                            std::to_string(firstX) + ", " + std::to_string(firstY) + ")";
}

template <typename Sample> std::vector<Sample> testSignal(std::size_t frames, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-1.5, 1.5);
    using limits = std::numeric_limits<Sample>;
    const Sample specials[] = {Sample(0),           -Sample(0),           Sample(1),
                               Sample(-1),          limits::infinity(),   -limits::infinity(),
                               limits::quiet_NaN(), limits::denorm_min(), limits::min(),
                               limits::max()};
    std::vector<Sample> samples(frames * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 97 == 0 ? specials[(i / 97) % std::size(specials)]
                                 : static_cast<Sample>(noise(random));
    return samples;
}

// The template is defined here rather than in the header, so both precisions the tests use are
// instantiated explicitly.
template std::vector<float> testSignal<float>(std::size_t, uint32_t);
template std::vector<double> testSignal<double>(std::size_t, uint32_t);

} // namespace claptest
