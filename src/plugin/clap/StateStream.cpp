/*
 * Moves the plug-in's state bytes over CLAP streams and checks a loaded buffer before the chunk
 * reader sees it. writeWhole and readWhole loop because a host's stream may move any number of
 * bytes per call. readWhole asks for one byte more than the longest state, so a stream that is too
 * long is noticed and refused. isWholeState then accepts only the two chunk forms, and only when
 * every float is a number.
 */
#include "plugin/clap/StateStream.h"

#include "effect/ChunkBytes.h"

#include <cmath>
#include <cstring>

namespace clap {

namespace {
constexpr std::size_t kParamBytes = 16;       // four floats
constexpr std::size_t kLabelHeaderBytes = 20; // the label length and four floats
} // namespace

bool writeWhole(const clap_ostream* stream, const uint8_t* bytes, std::size_t size) {
    if (stream == nullptr || stream->write == nullptr) return false;
    std::size_t done = 0;
    while (done < size) {
        const uint64_t left = size - done;
        const int64_t wrote = stream->write(stream, bytes + done, left);
        // A zero count is treated as failure because a stream that takes nothing would loop
        // forever. A count above what was asked would push `done` past `size`.
        if (wrote <= 0 || static_cast<uint64_t>(wrote) > left) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::optional<std::size_t> readWhole(const clap_istream* stream, uint8_t* buffer) {
    if (stream == nullptr || stream->read == nullptr) return std::nullopt;
    constexpr std::size_t kCapacity = kMaxStateBytes + 1;
    std::size_t done = 0;
    // Filling all kMaxStateBytes + 1 bytes means the stream held more than any state can.
    while (done < kCapacity) {
        const uint64_t room = kCapacity - done;
        const int64_t got = stream->read(stream, buffer + done, room);
        // Zero is the stream's end. An empty stream returns 0, which isWholeState then refuses.
        if (got == 0) return done;
        if (got < 0 || static_cast<uint64_t>(got) > room) return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return std::nullopt; // longer than any state
}

bool isWholeState(const uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr) return false;
    const auto valuesAreNumbers = [bytes](std::size_t offset) {
        for (std::size_t i = 0; i < 4; ++i)
            if (std::isnan(effect::readChunkFloat(bytes + offset + 4 * i))) return false;
        return true;
    };
    if (size == kParamBytes) {
        // A first value above 1 would make the chunk reader take it for the labelled form.
        return !(effect::readChunkFloat(bytes) > 1.0f) && valuesAreNumbers(0);
    }
    // Example: a 7-character label gives 20 + 8 = 28 bytes, with 8 in the length field. The + 2
    // demands at least one label byte besides the zero.
    if (size < kLabelHeaderBytes + 2 || size > kMaxStateBytes) return false;
    const std::size_t textSize = size - kLabelHeaderBytes; // the label and its zero
    if (effect::readChunkFloat(bytes) != static_cast<float>(textSize)) return false;
    const uint8_t* text = bytes + kLabelHeaderBytes;
    // The zero must be the last label byte and the only one, so the label agrees with the length
    // field.
    return std::memchr(text, '\0', textSize - 1) == nullptr && text[textSize - 1] == '\0' &&
           valuesAreNumbers(4);
}

} // namespace clap
