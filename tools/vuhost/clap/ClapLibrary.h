// A CLAP module loaded into the process: its exported entry record, initialised on loading and
// de-initialised before the module is unloaded, and its plug-in factory.
#pragma once

#include "PluginModule.h"
#include "plugin/clap/ClapAbi.h"

#include <memory>
#include <string>
#include <vector>

namespace vuhost {

class ClapLibrary {
public:
    // Loads the module, finds "clap_entry", checks its version and calls its init with the
    // module's path. Throws Error with a one-line reason for every way this can fail.
    static std::unique_ptr<ClapLibrary> load(const std::string& path);
    ~ClapLibrary();
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    const std::string& path() const { return module_->path(); }
    const clap_plugin_entry& entry() const { return *entry_; }
    // The plug-in factory; throws Error when the module has none.
    const clap_plugin_factory& factory() const;
    // Every descriptor the factory lists, in its order; throws Error for a null or an
    // incomplete one (no id or no name).
    std::vector<const clap_plugin_descriptor*> descriptors() const;

private:
    ClapLibrary(std::unique_ptr<PluginModule> module, const clap_plugin_entry* entry);

    std::unique_ptr<PluginModule> module_; // unloaded last
    const clap_plugin_entry* entry_;
};

// A version as "1.2.0".
std::string versionText(const clap_version_t& version);

} // namespace vuhost
