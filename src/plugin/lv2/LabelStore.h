// The plug-in's label text, written by one thread at a time (the audio thread when the editor
// sends a new label, the host's thread when it restores a state) and read by any thread at any
// time: the host may save the state while the audio thread runs. The writer never waits; a
// reader takes a consistent copy, trying again when a write came in between.
#pragma once

#include "plugin/lv2/PatchMessages.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lv2plugin {

class LabelStore {
public:
    // A copy of the text: kLabelMaxBytes bytes and a terminating zero.
    class Text {
    public:
        std::string_view view() const { return std::string_view(bytes.data(), length); }

    private:
        friend class LabelStore;
        std::array<char, kLabelMaxBytes + 1> bytes{};
        std::size_t length = 0;
    };

    // The writer's thread. `text` is cut as cutLabel cuts it. No allocation, no waiting.
    void write(std::string_view text);
    // Any thread.
    Text read() const;

private:
    static constexpr std::size_t kWords = (kLabelMaxBytes + 1 + 7) / 8;

    std::atomic<uint32_t> sequence{0}; // odd while a write is under way
    std::atomic<uint32_t> length{0};
    std::array<std::atomic<uint64_t>, kWords> words{};
};

} // namespace lv2plugin
