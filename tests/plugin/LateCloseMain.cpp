// Starts the late-closing host library (LateCloseHostLibrary.cpp), lets it load the plug-in and
// keep its instances, and ends the process: the library ends them as the process ends.
//   plugin_late_close_main    (the paths are built in)
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// A path of the build tree as Windows programs under Wine name it.
std::string windowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

} // namespace

int main() {
    HMODULE library = LoadLibraryA(windowsPath(RV_LATE_HOST_PATH).c_str()); // kept to the end
    using Keep = int (*)(const char*);
    auto keep = library ? reinterpret_cast<Keep>(
                              reinterpret_cast<void*>(GetProcAddress(library, "keepInstances")))
                        : nullptr;
    if (!keep || keep(windowsPath(RV_PLUGIN_PATH).c_str()) != 0) {
        std::fprintf(stderr, "late close host: the instances were not made\n");
        return 2;
    }
    return 0;
}
