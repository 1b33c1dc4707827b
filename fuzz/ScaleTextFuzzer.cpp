// The texts the editor's scale factor is read from, with any bytes in a buffer of exactly their
// size: the root window's RESOURCE_MANAGER property (any client of the X server may have set it)
// and the RV47T_SCALE variable. Each gives nothing or a usable value.
#include "FuzzSupport.h"
#include "scale/ScaleFactor.h"
#include "scale/XftDpi.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<char[]> exact(new char[size]);
    if (size > 0) std::memcpy(exact.get(), data, size);
    const std::string_view text(exact.get(), size);
    if (const auto dpi = scale::xftDpi(text))
        FUZZ_REQUIRE(std::isfinite(*dpi) && *dpi > 0);
    if (const auto factor = scale::parseScaleText(text))
        FUZZ_REQUIRE(*factor >= scale::kMinScale && *factor <= scale::kMaxScale);
    return 0;
}
