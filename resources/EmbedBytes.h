// What the build-time embedding programs share: reading a file whole, writing it as a C++ byte
// array, and writing the generated source.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace embed {

// The file's bytes; false when it cannot be read.
inline bool readFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// "alignas(16) const unsigned char NAME[] = {...};", 24 bytes a line.
inline void appendByteArray(std::string& out, const std::string& name,
                            const std::vector<unsigned char>& bytes) {
    out += "alignas(16) const unsigned char " + name + "[] = {";
    char buf[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0)
            out += "\n";
        std::snprintf(buf, sizeof buf, "%u,", unsigned(bytes[i]));
        out += buf;
    }
    out += "\n};\n";
}

// Writes `text` to `path`; false (with a message naming `program`) when it cannot.
inline bool writeFile(const char* program, const char* path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, path);
        return false;
    }
    return true;
}

} // namespace embed
