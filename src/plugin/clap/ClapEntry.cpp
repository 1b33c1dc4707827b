// The CLAP module's entry: the exported record "clap_entry" and the plug-in factory, which lists
// the one plug-in and makes instances of it.
#include "plugin/clap/ClapAbi.h"
#include "plugin/clap/PluginInstance.h"

#include <cstring>

namespace {

// init may come more than once and needs nothing: every instance is made by the factory, and
// what instances share is made on first use.
bool CLAP_CALL entryInit(const char*) {
    return true;
}
void CLAP_CALL entryDeinit() {}

uint32_t CLAP_CALL pluginCount(const clap_plugin_factory*) {
    return 1;
}

const clap_plugin_descriptor* CLAP_CALL pluginDescriptor(const clap_plugin_factory*,
                                                         uint32_t index) {
    return index == 0 ? &clap::PluginInstance::descriptor() : nullptr;
}

const clap_plugin* CLAP_CALL createPlugin(const clap_plugin_factory*, const clap_host* host,
                                          const char* id) {
    if (id == nullptr || std::strcmp(id, clap::PluginInstance::descriptor().id) != 0)
        return nullptr;
    return clap::PluginInstance::create(host);
}

const clap_plugin_factory kFactory{&pluginCount, &pluginDescriptor, &createPlugin};

const void* CLAP_CALL entryFactory(const char* id) {
    return id != nullptr && std::strcmp(id, kClapPluginFactoryId) == 0 ? &kFactory : nullptr;
}

} // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry clap_entry{kClapVersion, &entryInit, &entryDeinit,
                                                          &entryFactory};
