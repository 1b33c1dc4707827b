// The stereo block the audio-path benchmarks feed: two input channels and two output channels
// beside them. The inputs hold tones below full scale, exact silence, or samples of both signs too
// small for a normal number of the block's precision.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace bench {

enum class Input { signal, silence, subnormal };

template <typename Sample>
struct StereoBlock {
    explicit StereoBlock(int frames, Input input = Input::signal)
        : left(frames), right(frames), outL(frames), outR(frames) {
        constexpr Sample kTiniest = std::numeric_limits<Sample>::denorm_min();
        for (int i = 0; i < frames; ++i) {
            switch (input) {
            case Input::signal:
                left[i] = static_cast<Sample>(0.8 * std::sin(i * 0.05));
                right[i] = static_cast<Sample>(0.5 * std::cos(i * 0.031));
                break;
            case Input::silence: break;
            case Input::subnormal:
                left[i] = kTiniest * static_cast<Sample>(1 + i % 997) * (i % 2 != 0 ? -1 : 1);
                right[i] = kTiniest * static_cast<Sample>(1 + (i * 7) % 991);
                break;
            }
        }
    }
    std::vector<Sample> left, right, outL, outR;
};

template <typename Sample>
const char* precisionName() {
    return std::is_same_v<Sample, float> ? "float" : "double";
}

} // namespace bench
