// State streams of our CLAP host, over memory. A host may hand state over in pieces of any size,
// so both streams take at most `piece` bytes per call; they can also be told to fail, as a full
// disk or a broken file does.
#pragma once

#include "plugin/clap/ClapAbi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vuhost {

class MemoryOutputStream {
public:
    // piece 0: every write is taken whole.
    explicit MemoryOutputStream(std::size_t piece = 0);
    MemoryOutputStream(const MemoryOutputStream&) = delete;
    MemoryOutputStream& operator=(const MemoryOutputStream&) = delete;

    const clap_ostream* stream() const { return &stream_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // Once `limit` bytes are held, every further write answers -1.
    void failAfter(std::size_t limit) { limit_ = limit; }
    int writes() const { return writes_; }

private:
    static int64_t CLAP_CALL write(const clap_ostream* stream, const void* buffer, uint64_t size);

    clap_ostream stream_;
    std::vector<uint8_t> bytes_;
    std::size_t piece_;
    std::size_t limit_ = SIZE_MAX;
    int writes_ = 0;
};

class MemoryInputStream {
public:
    // piece 0: every read gets as much as it asks for.
    explicit MemoryInputStream(std::vector<uint8_t> bytes, std::size_t piece = 0);
    MemoryInputStream(const MemoryInputStream&) = delete;
    MemoryInputStream& operator=(const MemoryInputStream&) = delete;

    const clap_istream* stream() const { return &stream_; }
    // Once `position` bytes are read, every further read answers -1.
    void failAt(std::size_t position) { failAt_ = position; }
    std::size_t position() const { return position_; }
    int reads() const { return reads_; }

private:
    static int64_t CLAP_CALL read(const clap_istream* stream, void* buffer, uint64_t size);

    clap_istream stream_;
    std::vector<uint8_t> bytes_;
    std::size_t piece_;
    std::size_t position_ = 0;
    std::size_t failAt_ = SIZE_MAX;
    int reads_ = 0;
};

} // namespace vuhost
