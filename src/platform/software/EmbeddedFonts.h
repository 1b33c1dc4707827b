// The font files compiled into builds that draw text in software: a table generated at build time
// from Debian's font packages (resources/CMakeLists.txt names the files, resources/README.md the
// packages and their licences).
#pragma once

#include <cstddef>

namespace platform::software {

struct EmbeddedFont {
    const char* name; // "sans", "sans-bold", "hand"
    const unsigned char* data;
    std::size_t size;
};

extern const EmbeddedFont kEmbeddedFonts[];
extern const std::size_t kEmbeddedFontCount;

} // namespace platform::software
