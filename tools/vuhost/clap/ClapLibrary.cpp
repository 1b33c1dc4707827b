/*
 * Opens a CLAP module, checks its exported entry record and keeps it initialised for as long as
 * the object lives. load checks the symbol, the version and the three function pointers before
 * calling init, so only an initialised entry is ever wrapped. factory and descriptors ask the
 * entry afresh on each call and throw Error rather than return a null or incomplete record.
 */
#include "clap/ClapLibrary.h"

#include "Error.h"

namespace vuhost {

namespace {
// More plug-ins than this in one module is taken to be a garbage count.
constexpr uint32_t kMaxPlugins = 1000;
} // namespace

std::string versionText(const clap_version_t& version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.revision);
}

std::unique_ptr<ClapLibrary> ClapLibrary::load(const std::string& path) {
    auto module = PluginModule::load(path);
    const auto* entry = static_cast<const clap_plugin_entry*>(module->findSymbol(kClapEntrySymbol));
    if (entry == nullptr) throw Error(path + ": not a CLAP module (it exports no clap_entry)");
    if (!clapVersionIsCompatible(entry->clap_version))
        throw Error(path + ": CLAP version " + versionText(entry->clap_version) +
                    " is not one this host understands (1.0 or later)");
    if (entry->init == nullptr || entry->deinit == nullptr || entry->get_factory == nullptr)
        throw Error(path + ": the CLAP entry lacks init, deinit or get_factory");
    // init runs only after every check has passed; if it refuses, no ClapLibrary is built, so
    // deinit is never called for it.
    if (!entry->init(path.c_str()))
        throw Error(path + ": the module refused to start (init failed)");
    return std::unique_ptr<ClapLibrary>(new ClapLibrary(std::move(module), entry));
}

ClapLibrary::ClapLibrary(std::unique_ptr<PluginModule> module, const clap_plugin_entry* entry)
    : module_(std::move(module)), entry_(entry) {}

// Members are destroyed after this body, so deinit runs while module_ still holds the module.
ClapLibrary::~ClapLibrary() {
    entry_->deinit();
}

const clap_plugin_factory& ClapLibrary::factory() const {
    const auto* factory =
        static_cast<const clap_plugin_factory*>(entry_->get_factory(kClapPluginFactoryId));
    if (factory == nullptr || factory->get_plugin_count == nullptr ||
        factory->get_plugin_descriptor == nullptr || factory->create_plugin == nullptr)
        throw Error(path() + ": the module offers no plug-in factory");
    return *factory;
}

std::vector<const clap_plugin_descriptor*> ClapLibrary::descriptors() const {
    const clap_plugin_factory& f = factory();
    const uint32_t count = f.get_plugin_count(&f);
    // Checked before the loop, so a count of 70000 fails at once without asking for any
    // descriptor.
    if (count > kMaxPlugins)
        throw Error(path() + ": the factory counts " + std::to_string(count) + " plug-ins");
    std::vector<const clap_plugin_descriptor*> list;
    for (uint32_t i = 0; i < count; ++i) {
        const clap_plugin_descriptor* d = f.get_plugin_descriptor(&f, i);
        // An empty id or name is treated the same as a missing one.
        if (d == nullptr || d->id == nullptr || d->id[0] == '\0' || d->name == nullptr ||
            d->name[0] == '\0')
            throw Error(path() + ": plug-in " + std::to_string(i) +
                        " has no descriptor, or one without an id or a name");
        list.push_back(d);
    }
    return list;
}

} // namespace vuhost
