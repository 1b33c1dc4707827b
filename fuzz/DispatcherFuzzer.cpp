// A sequence of dispatcher calls decoded from the input, with small process calls between them.
// Each call takes eight bytes:
//   0     opcode (0..249: that opcode minus 2, so a few invalid ones too; 250..255: a process
//         call of up to 64 frames in single or double precision instead)
//   1     index: a small number (-2..13), or with the top bit set the next bytes' 32-bit value
//   2-5   value (a 32-bit number; where the opcode takes a pointer in value, the scratch buffer)
//   6     pointer: even is the scratch buffer, odd is null
//   7     opt, a small multiple of 0.25 or one of a few extreme values
// The scratch buffer, 1 KiB and zero-terminated, starts as the input's first bytes: chunks,
// speaker arrangements and strings the plug-in reads are fuzzed too. Pointers that the plug-in
// writes a pointer into are real places; effClose is left to the end. effEditOpen is left out:
// an open editor draws at every idle, which costs a hundred times a sequence without one, so the
// editor has a target of its own (EditorFuzzer.cpp); every other editor call reaches a closed one.
#include "FuzzSupport.h"
#include "TestHost.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kRecord = 8;
constexpr std::size_t kScratch = 1024;

std::int32_t word(const std::uint8_t* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return static_cast<std::int32_t>(v);
}

float optFrom(std::uint8_t b) {
    switch (b) {
    case 255: return std::numeric_limits<float>::quiet_NaN();
    case 254: return std::numeric_limits<float>::infinity();
    case 253: return -std::numeric_limits<float>::infinity();
    case 252: return 1e30f;
    case 251: return 192000.0f;
    default: return (static_cast<float>(b) - 100.0f) * 0.25f;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    alignas(16) static std::uint8_t scratch[kScratch];
    std::memset(scratch, 0, kScratch);
    std::memcpy(scratch, data, std::min(size, kScratch - 1));

    static float floats[2][64];
    static double doubles[2][64];
    float* fio[2] = {floats[0], floats[1]};
    double* dio[2] = {doubles[0], doubles[1]};

    testhost::resetHost();
    testhost::Instance plugin;
    AEffect* r = plugin.record;
    for (std::size_t at = 0; at + kRecord <= size; at += kRecord) {
        const std::uint8_t* c = data + at;
        if (c[0] >= 250) {
            const VstInt32 frames = c[2] % 65;
            for (auto& ch : floats)
                for (std::size_t i = 0; i < 64; ++i) ch[i] = optFrom(c[7]) * float(i % 7);
            for (auto& ch : doubles)
                for (std::size_t i = 0; i < 64; ++i) ch[i] = double(optFrom(c[7])) * double(i % 5);
            if (c[0] & 1) r->processDoubleReplacing(r, dio, dio, frames);
            else r->processReplacing(r, fio, fio, frames);
            r->setParameter(r, static_cast<VstInt32>(c[1] % 6) - 1, optFrom(c[6]));
            continue;
        }
        const VstInt32 opcode = static_cast<VstInt32>(c[0]) - 2;
        if (opcode == effClose || opcode == effEditOpen) continue;
        const VstInt32 index = (c[1] & 0x80) && at + kRecord + 4 <= size
                                   ? word(c + kRecord)
                                   : static_cast<VstInt32>(c[1] % 16) - 2;
        VstIntPtr value = word(c + 2);
        void* ptr = (c[6] & 1) ? nullptr : scratch;
        switch (opcode) {
        case effSetChunk:
            // The host's promise: the size it passes is the size of the buffer it passes.
            if (ptr) value = static_cast<VstIntPtr>(static_cast<std::uint32_t>(value) % kScratch);
            break;
        case effSetSpeakerArrangement:
        case effGetSpeakerArrangement:
            value = ptr ? reinterpret_cast<VstIntPtr>(scratch) : 0; // room for one record
            break;
        default: break;
        }
        plugin.dispatch(opcode, index, value, ptr, optFrom(c[7]));
        scratch[kScratch - 1] = 0; // strings the plug-in reads stay terminated
    }
    for (VstInt32 i = 0; i < 4; ++i) {
        const float v = plugin.effect().getParameter(i);
        FUZZ_REQUIRE(v >= 0.0f && v <= 1.0f);
    }
    const auto saved = plugin.chunk();
    FUZZ_REQUIRE(saved.size() == 16 || (saved.size() >= 22 && saved.size() <= 276));
    return 0;
}
