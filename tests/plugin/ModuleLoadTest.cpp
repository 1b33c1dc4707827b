// Loads the built plug-in module the way a host does, through its exported entry point only:
// dlopen/dlsym natively, LoadLibraryA/GetProcAddress on Windows.
#include "host/VstAbi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <elf.h>

#include <fstream>
#include <iterator>
#endif

namespace {

#if defined(_WIN32)
// The build's path, on the drive through which Wine reaches the build tree.
std::string modulePath() {
    std::string path = RV_PLUGIN_PATH;
    // An absolute build path is put on the Z: drive and every separator turned, so /b/p.dll
    // becomes Z:\b\p.dll; a relative path only has its separators turned.
    if (!path.empty() && path[0] == '/') {
        path = "Z:" + path;
    }
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}
#endif

// Loads the plug-in module once per object and unloads it on destruction; a failed load leaves
// handle null, which every user checks before calling into it.
class Module {
public:
    Module() {
#if defined(_WIN32)
        handle = LoadLibraryA(modulePath().c_str());
#else
        handle = dlopen(RV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
#endif
    }
    ~Module() {
        if (handle != nullptr) {
#if defined(_WIN32)
            FreeLibrary(handle);
#else
            dlclose(handle);
#endif
        }
    }
    // Returns null when the module does not export the name; entry casts that result unchecked, so
    // callers compare it with nullptr.
    void* symbol(const char* name) const {
#if defined(_WIN32)
        return reinterpret_cast<void*>(GetProcAddress(handle, name));
#else
        return dlsym(handle, name);
#endif
    }
    VstPluginMainProc entry(const char* name) const {
        return reinterpret_cast<VstPluginMainProc>(symbol(name));
    }

#if defined(_WIN32)
    HMODULE handle = nullptr;
#else
    void* handle = nullptr;
#endif
};

// The names the module exports, sorted, read from its own tables: the export directory of the
// loaded image on Windows, the dynamic symbol table of the file elsewhere (defined global and
// weak symbols, as the dynamic linker offers them to a host).
std::vector<std::string> exportedNames(const Module& module) {
    std::vector<std::string> names;
#if defined(_WIN32)
    // A loaded module's handle is its image base, so every relative address in the headers is
    // added to it.
    const auto* base = reinterpret_cast<const unsigned char*>(module.handle);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // A module with no export directory exports nothing, and the empty list fails the comparison
    // in the test.
    if (entry.VirtualAddress == 0) {
        return names;
    }
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    // Only exports with names are read; an export by ordinal alone never shows up here.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        names.emplace_back(reinterpret_cast<const char*>(base + nameRvas[i]));
    }
#else
    (void)module;
    // The file on disk is read rather than the mapped image, because section headers need not be
    // loaded into memory.
    std::ifstream file(RV_PLUGIN_PATH, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    Elf64_Ehdr header{};
    if (bytes.size() < sizeof header) {
        ADD_FAILURE() << "cannot read " << RV_PLUGIN_PATH;
        return names;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    // Only 64-bit ELF is accepted, and the whole section header table must lie inside the bytes
    // read before any header is copied out.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shoff + std::size_t(header.e_shnum) * sizeof(Elf64_Shdr) > bytes.size()) {
        ADD_FAILURE() << RV_PLUGIN_PATH << " is not a 64-bit ELF file with section headers";
        return names;
    }
    // Each header is copied out with memcpy, so nothing depends on the alignment of the byte
    // buffer.
    const auto section = [&](std::size_t index) {
        Elf64_Shdr s{};
        std::memcpy(&s, bytes.data() + header.e_shoff + index * sizeof s, sizeof s);
        return s;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        // Only the dynamic symbol table counts; names that exist only in the static table are not
        // visible to a host's dlsym.
        if (symbols.sh_type != SHT_DYNSYM) {
            continue;
        }
        // sh_link gives the index of the string table that holds this table's names.
        const Elf64_Shdr strings = section(symbols.sh_link);
        // If the link index or either section's range lies outside the file, the scan stops and
        // the test fails.
        if (symbols.sh_link >= header.e_shnum || symbols.sh_offset + symbols.sh_size > bytes.size() ||
            strings.sh_offset + strings.sh_size > bytes.size()) {
            ADD_FAILURE() << "symbol table outside the file";
            break;
        }
        // Entries are 24 bytes each, so a 0x60-byte table holds 4; entry 0 is the null symbol,
        // which is undefined and skipped.
        for (std::size_t k = 0; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym symbol{};
            std::memcpy(&symbol, bytes.data() + symbols.sh_offset + k * sizeof symbol,
                        sizeof symbol);
            const unsigned binding = ELF64_ST_BIND(symbol.st_info);
            // Imports such as libc functions are undefined here and local symbols are not offered
            // to a host, so both are left out.
            if (symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK) &&
                symbol.st_name < strings.sh_size) {
                const char* name = bytes.data() + strings.sh_offset + symbol.st_name;
                // The name's length is capped at the bytes left in the string table, so a name
                // with no terminator cannot read past it.
                names.emplace_back(name, strnlen(name, strings.sh_size - symbol.st_name));
            }
        }
    }
#endif
    // Sorting makes the comparison independent of table order; "VSTPluginMain" sorts before "main"
    // because upper-case letters come first in ASCII.
    std::sort(names.begin(), names.end());
    return names;
}

// Every opcode the plug-in sends to testHost is recorded here in order, and hostVersion is the
// answer to audioMasterVersion; tests that change it put back 2400.
std::vector<VstInt32> hostOpcodes;
VstIntPtr hostVersion = 2400;

VstIntPtr VSTCALLBACK testHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    hostOpcodes.push_back(opcode);
    return opcode == audioMasterVersion ? hostVersion : 0;
}

VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                   void* ptr = nullptr, float opt = 0.0f) {
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

class LoadedPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT ends the test with effect still null, so TearDown does not dispatch
        // effClose.
        ASSERT_NE(module.handle, nullptr) << "cannot load " << RV_PLUGIN_PATH;
        VstPluginMainProc main = module.entry("VSTPluginMain");
        ASSERT_NE(main, nullptr);
        // Reset in case a test that failed partway left hostVersion at 0.
        hostVersion = 2400;
        effect = main(testHost);
        ASSERT_NE(effect, nullptr);
    }
    void TearDown() override {
        if (effect != nullptr) {
            // Every fixture test ends with effClose, and the test expects it to return 1.
            EXPECT_EQ(dispatch(effect, effClose), 1);
        }
    }
    Module module;
    AEffect* effect = nullptr;
};

} // namespace

TEST_F(LoadedPlugin, ExportsBothEntryNamesForOneFunction) {
    // Both names must resolve to the same address, so a host gets the same function whichever name
    // it looks up.
    EXPECT_EQ(module.symbol("main"), module.symbol("VSTPluginMain"));
    // Nothing else leaves the module: its own table of exported names holds these two only, and
    // each of them is what the loader finds.
    const std::vector<std::string> names = exportedNames(module);
    EXPECT_EQ(names, (std::vector<std::string>{"VSTPluginMain", "main"}));
    for (const std::string& name : names) {
        EXPECT_NE(module.symbol(name.c_str()), nullptr) << name;
    }
}

TEST_F(LoadedPlugin, Identity) {
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->uniqueID, vstFourCC('R', 'V', '4', '7'));
    EXPECT_EQ(effect->flags, 0x1031);
    EXPECT_EQ(effect->numParams, 4);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    char text[65];
    EXPECT_EQ(dispatch(effect, effGetEffectName, 0, 0, text), 1);
    EXPECT_STREQ(text, "RV47-T VU Meter");
    EXPECT_EQ(dispatch(effect, effGetVendorString, 0, 0, text), 1);
    EXPECT_STREQ(text, "Marrowdyne");
    EXPECT_EQ(dispatch(effect, effGetVendorVersion), 1210);
    EXPECT_EQ(dispatch(effect, effGetPlugCategory), kPlugCategAnalysis);
    EXPECT_EQ(dispatch(effect, effGetVstVersion), 2400);
}

TEST_F(LoadedPlugin, Parameters) {
    const char* names[] = {"Headroom", "Mode", "Hold", "Xtnd"};
    for (VstInt32 i = 0; i < 4; ++i) {
        char name[9];
        dispatch(effect, effGetParamName, i, 0, name);
        EXPECT_STREQ(name, names[i]);
    }
    effect->setParameter(effect, 0, 3.0f);
    // A value of 3.0 reads back as 1.0: the parameter is expected to be held to the range 0 to 1.
    EXPECT_EQ(effect->getParameter(effect, 0), 1.0f);
    char display[9];
    dispatch(effect, effGetParamDisplay, 1, 0, display);
    EXPECT_STREQ(display, "0.500000");
}

TEST_F(LoadedPlugin, ProcessedBlockComesOutUnchanged) {
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effect, effMainsChanged, 0, 1);
    std::vector<float> left(1024), right(1024), outL(1024), outR(1024);
    std::vector<double> leftD(1024), rightD(1024), outLD(1024), outRD(1024);
    for (int i = 0; i < 1024; ++i) {
        // The ramp runs from -1.7 to about 1.71, so samples beyond ±1 must also come through with
        // no clipping.
        left[i] = static_cast<float>(i) / 300.0f - 1.7f;
        right[i] = -left[i] * 0.5f;
        // The small scale factor makes the double input differ from the widened float values, so
        // the double output cannot match by coming from the float path.
        leftD[i] = left[i] * 1.000001;
        rightD[i] = right[i];
    }
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outL.data(), outR.data()};
    effect->processReplacing(effect, in, out, 1024);
    EXPECT_EQ(outL, left);
    EXPECT_EQ(outR, right);
    double* inD[2] = {leftD.data(), rightD.data()};
    double* outD[2] = {outLD.data(), outRD.data()};
    effect->processDoubleReplacing(effect, inD, outD, 1024);
    EXPECT_EQ(outLD, leftD);
    EXPECT_EQ(outRD, rightD);
}

TEST_F(LoadedPlugin, ChunkRoundTrip) {
    // Five floats fill the first 20 bytes; the label with its terminator adds 6 more, for 26 bytes
    // in all.
    std::vector<unsigned char> chunk(20);
    const float header[5] = {6.0f, 0.25f, 1.0f, 1.0f, 0.0f};
    std::memcpy(chunk.data(), header, sizeof header);
    const char label[] = "Vox 1";
    chunk.insert(chunk.end(), label, label + sizeof label);
    dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data());
    // The second header float, 0.25, is expected to become parameter 0.
    EXPECT_EQ(effect->getParameter(effect, 0), 0.25f);
    void* data = nullptr;
    // effGetChunk returns the size and writes a pointer to the plug-in's data, which must match
    // the chunk that was set byte for byte.
    const VstIntPtr size = dispatch(effect, effGetChunk, 0, 0, &data);
    ASSERT_EQ(size, static_cast<VstIntPtr>(chunk.size()));
    EXPECT_EQ(std::memcmp(data, chunk.data(), chunk.size()), 0);
}

#if defined(_WIN32)
TEST(LoadedModule, VersionRecord) {
    const std::string path = modulePath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010002u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00010000u);
    const std::pair<const char*, const char*> strings[] = {
        {"FileVersion", "1.21"}, {"ProductVersion", "1.21"},
        {"FileDescription", "VU meter VST"}, {"InternalName", "RV47T"}};
    for (const auto& [key, expected] : strings) {
        // Each value is looked up by key inside the one string table block named in the query.
        const std::string query = std::string("\\StringFileInfo\\040904B0\\") + key;
        char* value = nullptr;
        ASSERT_TRUE(VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&value),
                                   &length))
            << key;
        EXPECT_STREQ(value, expected) << key;
    }
}
#endif

TEST(LoadedModule, HostWithVersionZeroGetsNothing) {
    Module module;
    ASSERT_NE(module.handle, nullptr);
    hostVersion = 0;
    hostOpcodes.clear();
    // The "main" alias is used here to show that it behaves like VSTPluginMain: when the host
    // reports version 0, the plug-in asks the host exactly one question and returns no effect.
    EXPECT_EQ(module.entry("main")(testHost), nullptr);
    EXPECT_EQ(hostOpcodes, std::vector<VstInt32>{audioMasterVersion});
    // Restored so that later tests which do not go through SetUp still see version 2400.
    hostVersion = 2400;
}
