// skingen OUTPUT_DIR: draws every image of the editor's skin and writes it as PNG: the editor's
// own images, and in scaled/ the same images drawn at every step of the stored scales.
#include "Catalogue.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

using namespace skingen;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    try {
        const Fonts fonts;
        std::string rc = "// The editor skin as module resources of type PNG, by number.\n"
                         "// Written by tools/skingen together with the images; do not edit.\n"
                         "#include <winresrc.h>\n\nLANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US\n\n";
        std::filesystem::create_directories(dir + "/" + kScaledFolder);
        for (int step = 0; step <= kScaledSteps; ++step) {
            const double scale = scaleOfStep(step);
            for (const Entry& e : catalogue()) {
                if (step > 0 && e.needle())
                    continue;
                const std::string file = fileName(e, step);
                writePng(dir + "/" + file, e.draw(fonts, scale), e.storage);
                rc += std::to_string(resourceId(e, step)) + " PNG \"" + file + "\"\n";
                std::printf("%s/%s\n", dir.c_str(), file.c_str());
            }
        }
        std::ofstream script(dir + "/skin.rc", std::ios::binary);
        script << rc;
        if (!script)
            throw std::runtime_error("cannot write " + dir + "/skin.rc");
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "skingen: %s\n", ex.what());
        return 1;
    }
    return 0;
}
