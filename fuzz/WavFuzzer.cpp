// vuhost's WAVE reader with any bytes, in a buffer of exactly their size. A file it accepts has
// a consistent shape, and encoding what it read and reading that again gives the same samples.
#include "FuzzSupport.h"
#include "WavCodec.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[size]);
    if (size > 0) std::memcpy(exact.get(), data, size);
    std::string error;
    const auto audio = vuhost::WavCodec::decode(std::span(exact.get(), size), error);
    if (!audio) {
        FUZZ_REQUIRE(!error.empty());
        return 0;
    }
    FUZZ_REQUIRE(audio->channels == 1 || audio->channels == 2);
    FUZZ_REQUIRE(audio->samples.size() % static_cast<std::size_t>(audio->channels) == 0);
    const auto encoded = vuhost::WavCodec::encode(*audio, error);
    FUZZ_REQUIRE(encoded.has_value());
    const auto again = vuhost::WavCodec::decode(*encoded, error);
    FUZZ_REQUIRE(again.has_value());
    FUZZ_REQUIRE(again->channels == audio->channels && again->sampleRate == audio->sampleRate);
    FUZZ_REQUIRE(again->samples.size() == audio->samples.size());
    FUZZ_REQUIRE(audio->samples.empty() ||
                 std::memcmp(again->samples.data(), audio->samples.data(),
                             audio->samples.size() * sizeof audio->samples[0]) == 0);
    return 0;
}
