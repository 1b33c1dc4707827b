// setChunk with any bytes, then getChunk. The first byte chooses whether an editor is open (it
// follows every load: sizes, hold needle, label); the rest is the chunk, in a buffer of exactly
// its size, so that any read past it is seen by AddressSanitizer.
// Whatever was loaded, the state stays sane and what getChunk answers loads back to itself.
// Opening an editor costs far more than a load, so inputs with an editor share one instance,
// put back to the default state before each input; the others get a fresh instance each.
#include "FuzzSupport.h"
#include "TestHost.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

testhost::Instance& withOpenEditor() {
    static testhost::Instance* shared = [] {
        auto* instance = new testhost::Instance;
        instance->openEditor();
        return instance;
    }();
    return *shared;
}

const std::vector<unsigned char>& defaultState() {
    static const std::vector<unsigned char> state = testhost::Instance().chunk();
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool withEditor = (data[0] & 1) != 0;
    const std::size_t chunkSize = size - 1;
    testhost::resetHost();
    std::unique_ptr<testhost::Instance> own;
    if (!withEditor) own = std::make_unique<testhost::Instance>();
    testhost::Instance& plugin = withEditor ? withOpenEditor() : *own;
    if (withEditor) plugin.loadChunk(defaultState());

    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[chunkSize]);
    if (chunkSize > 0) std::memcpy(exact.get(), data + 1, chunkSize);
    plugin.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunkSize), exact.get());

    for (VstInt32 i = 0; i < 4; ++i) {
        const float v = plugin.effect().getParameter(i);
        FUZZ_REQUIRE(v >= 0.0f && v <= 1.0f);
    }
    const std::vector<unsigned char> saved = plugin.chunk();
    FUZZ_REQUIRE(saved.size() == 16 || (saved.size() >= 22 && saved.size() <= 276));
    plugin.loadChunk(saved);
    FUZZ_REQUIRE(plugin.chunk() == saved);
    return 0;
}
