/*
 * Keeps the label behind a sequence counter over atomic 64-bit words. write makes the counter odd,
 * stores the bytes and the length, then makes it even again. read copies only while the counter is
 * even and unchanged across the copy, so a copy mixed from two writes is retried rather than
 * returned.
 */
#include "plugin/lv2/LabelStore.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace lv2plugin {

void LabelStore::write(std::string_view text) {
    text = cutLabel(text);
    std::array<char, kWords * 8> bytes{};
    if (!text.empty()) { // an empty view may have no data at all
        std::memcpy(bytes.data(), text.data(), text.size());
    }
    // A relaxed load is enough here because only the writing thread changes the counter.
    const uint32_t start = sequence.load(std::memory_order_relaxed);
    sequence.store(start + 1, std::memory_order_relaxed);
    // The release fence orders the odd count before the word stores, so a reader that sees new
    // words also sees the counter moved.
    std::atomic_thread_fence(std::memory_order_release);
    for (std::size_t i = 0; i < kWords; ++i) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i * 8, sizeof word);
        words[i].store(word, std::memory_order_relaxed);
    }
    length.store(static_cast<uint32_t>(text.size()), std::memory_order_relaxed);
    sequence.store(start + 2, std::memory_order_release);
}

LabelStore::Text LabelStore::read() const {
    Text copy;
    std::array<char, kWords * 8> bytes{};
    for (;;) {
        const uint32_t before = sequence.load(std::memory_order_acquire);
        // An odd counter means a write is under way; yield and try again.
        if ((before & 1U) != 0) {
            std::this_thread::yield();
            continue;
        }
        for (std::size_t i = 0; i < kWords; ++i) {
            const uint64_t word = words[i].load(std::memory_order_relaxed);
            std::memcpy(bytes.data() + i * 8, &word, sizeof word);
        }
        const uint32_t size = length.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence.load(std::memory_order_relaxed) == before) {
            // Clamping to kLabelMaxBytes keeps the final copy inside `copy.bytes`.
            copy.length = std::min<std::size_t>(size, kLabelMaxBytes);
            break;
        }
    }
    // The terminating zero is already present, because Text's array starts zeroed.
    std::memcpy(copy.bytes.data(), bytes.data(), copy.length);
    return copy;
}

} // namespace lv2plugin
