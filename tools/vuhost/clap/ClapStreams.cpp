/*
 * Implements the CLAP stream callbacks over memory. Each object stores itself in the ctx field, so
 * the static callback can find it again. Both callbacks count every call, failing ones included.
 * They answer -1 at the fail point or for a null buffer with a nonzero size. Otherwise they move
 * at most piece bytes.
 */
#include "clap/ClapStreams.h"

#include <algorithm>
#include <cstring>

namespace vuhost {

namespace {
// With piece 0 the whole request passes; with size 10 and piece 4 the result is 4.
uint64_t pieceOf(uint64_t size, std::size_t piece) {
    return piece == 0 ? size : std::min<uint64_t>(size, piece);
}
} // namespace

MemoryOutputStream::MemoryOutputStream(std::size_t piece)
    : stream_{this, &MemoryOutputStream::write}, piece_(piece) {}

int64_t CLAP_CALL MemoryOutputStream::write(const clap_ostream* stream, const void* buffer,
                                            uint64_t size) {
    auto* self = static_cast<MemoryOutputStream*>(stream->ctx);
    ++self->writes_;
    if (self->bytes_.size() >= self->limit_ || (size > 0 && buffer == nullptr)) return -1;
    // A write that crosses the limit is cut short. With limit 6, 4 bytes held and piece 0, writing
    // 5 stores 2 and returns 2, and the next write returns -1.
    const uint64_t count =
        std::min<uint64_t>(pieceOf(size, self->piece_), self->limit_ - self->bytes_.size());
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    self->bytes_.insert(self->bytes_.end(), bytes, bytes + count);
    return static_cast<int64_t>(count);
}

MemoryInputStream::MemoryInputStream(std::vector<uint8_t> bytes, std::size_t piece)
    : stream_{this, &MemoryInputStream::read}, bytes_(std::move(bytes)), piece_(piece) {}

int64_t CLAP_CALL MemoryInputStream::read(const clap_istream* stream, void* buffer, uint64_t size) {
    auto* self = static_cast<MemoryInputStream*>(stream->ctx);
    ++self->reads_;
    if (self->position_ >= self->failAt_ || (size > 0 && buffer == nullptr)) return -1;
    // Once the data is used up, a read returns 0, not -1. For example, 8 bytes at position 8 with
    // failAt unset gives 0.
    const uint64_t count =
        std::min<uint64_t>({pieceOf(size, self->piece_), self->bytes_.size() - self->position_,
                            self->failAt_ - self->position_});
    if (count > 0) std::memcpy(buffer, self->bytes_.data() + self->position_, count);
    self->position_ += count;
    return static_cast<int64_t>(count);
}

} // namespace vuhost
