// A CLAP host's state stream with any bytes, handed over in pieces of any size: the first byte
// gives the piece size (0: all at once), the rest is the stream. A load either restores the whole
// state and answers true, after which the saved state loads back to itself, or answers false and
// changes nothing. The plug-in is made in-process from the glue's own factory code.
#include "FuzzSupport.h"
#include "plugin/clap/PluginInstance.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Stream {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t piece;
    std::size_t at = 0;
};

int64_t CLAP_CALL readPiece(const clap_istream* stream, void* buffer, uint64_t size) {
    auto* s = static_cast<Stream*>(stream->ctx);
    std::size_t n = std::min<uint64_t>(size, s->size - s->at);
    if (s->piece != 0) n = std::min(n, s->piece);
    if (n > 0) std::memcpy(buffer, s->bytes + s->at, n);
    s->at += n;
    return static_cast<int64_t>(n);
}

int64_t CLAP_CALL writeAll(const clap_ostream* stream, const void* buffer, uint64_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(stream->ctx);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    out->insert(out->end(), bytes, bytes + size);
    return static_cast<int64_t>(size);
}

const clap_host& host() {
    static const clap_host h{kClapVersion,
                             nullptr,
                             "fuzz",
                             "",
                             "",
                             "1",
                             [](const clap_host*, const char*) -> const void* { return nullptr; },
                             [](const clap_host*) {},
                             [](const clap_host*) {},
                             [](const clap_host*) {}};
    return h;
}

std::vector<std::uint8_t> save(const clap_plugin& p, const clap_plugin_state& state) {
    std::vector<std::uint8_t> bytes;
    const clap_ostream out{&bytes, &writeAll};
    FUZZ_REQUIRE(state.save(&p, &out));
    return bytes;
}

bool load(const clap_plugin& p, const clap_plugin_state& state, const std::uint8_t* bytes,
          std::size_t size, std::size_t piece) {
    Stream s{bytes, size, piece};
    const clap_istream in{&s, &readPiece};
    return state.load(&p, &in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const clap_plugin* p = clap::PluginInstance::create(&host());
    FUZZ_REQUIRE(p != nullptr && p->init(p));
    const auto& state = *static_cast<const clap_plugin_state*>(p->get_extension(p, kClapExtState));
    const std::vector<std::uint8_t> before = save(*p, state);
    // The stream in a buffer of exactly its size, so that a read past it is seen.
    std::vector<std::uint8_t> stream(data + 1, data + size);
    if (load(*p, state, stream.data(), stream.size(), data[0])) {
        const std::vector<std::uint8_t> saved = save(*p, state);
        FUZZ_REQUIRE(load(*p, state, saved.data(), saved.size(), 0));
        FUZZ_REQUIRE(save(*p, state) == saved);
    } else {
        FUZZ_REQUIRE(save(*p, state) == before);
    }
    p->destroy(p);
    return 0;
}
