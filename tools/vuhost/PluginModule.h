// A plug-in library loaded into the process, its exported symbols and its VST 2.4 entry point.
// This is the only part of vuhost that talks to the operating system's loader (dlopen natively,
// LoadLibrary on Windows).
#pragma once

#include "host/VstAbi.h"

#include <memory>
#include <string>

namespace vuhost {

class PluginModule {
public:
    // Loads the library at path; throws Error with a one-line reason when it cannot be loaded.
    static std::unique_ptr<PluginModule> load(const std::string& path);
    ~PluginModule();

    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // The entry point as a host looks it up: "VSTPluginMain" first, then "main". Throws Error
    // when the library exports neither.
    VstPluginMainProc entryPoint() const;
    // The name under which entryPoint() was found ("VSTPluginMain" or "main").
    std::string entryPointName() const;
    // Any exported symbol of the library (a CLAP module exports a record), or null.
    void* findSymbol(const char* name) const;
    const std::string& path() const { return path_; }

private:
    explicit PluginModule(void* handle, std::string path);

    void* handle_;
    std::string path_;
};

} // namespace vuhost
