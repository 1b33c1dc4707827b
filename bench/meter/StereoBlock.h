// The stereo block the audio-path benchmarks feed: two channels of tones below full scale, and
// two output channels beside them.
#pragma once

#include <cmath>
#include <type_traits>
#include <vector>

namespace bench {

template <typename Sample>
struct StereoBlock {
    explicit StereoBlock(int frames) : left(frames), right(frames), outL(frames), outR(frames) {
        for (int i = 0; i < frames; ++i) {
            left[i] = static_cast<Sample>(0.8 * std::sin(i * 0.05));
            right[i] = static_cast<Sample>(0.5 * std::cos(i * 0.031));
        }
    }
    std::vector<Sample> left, right, outL, outR;
};

template <typename Sample>
const char* precisionName() {
    return std::is_same_v<Sample, float> ? "float" : "double";
}

} // namespace bench
