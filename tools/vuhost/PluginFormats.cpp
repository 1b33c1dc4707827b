#include "PluginFormats.h"

#include "ClapPlugin.h"
#include "Error.h"
#include "Plugin.h"
#ifndef _WIN32
#include "Lv2Plugin.h"
#endif

#include <iterator>

namespace vuhost {

namespace {

struct PluginFormat {
    const char* name;
    // Whether the path is this format's, judged from the path (and, where the format needs it,
    // the file or folder it names) before anything is loaded.
    bool (*claims)(const std::string& path);
    std::unique_ptr<HostedPlugin> (*load)(const std::string& path, std::ostream* log);
};

// Asked in order; the first that claims a path loads it. VST 2.4 modules have no mark of their
// own (any library exporting the entry point is one), so that format comes last and takes every
// path left, including those that name nothing: its loader gives the reasons.
const PluginFormat kFormats[] = {
#ifndef _WIN32
    {"LV2", Lv2Plugin::isBundle, Lv2Plugin::loadHosted},
#endif
    {"CLAP", ClapPlugin::isClapFile, ClapPlugin::loadHosted},
    {"VST 2.4", [](const std::string&) { return true; }, Plugin::loadHosted},
};

} // namespace

std::unique_ptr<HostedPlugin> loadPlugin(const std::string& path, std::ostream* log) {
    for (const PluginFormat& format : kFormats)
        if (format.claims(path)) return format.load(path, log);
    throw Error(path + ": not a plug-in of a format vuhost loads (" + formatNames() + ")");
}

std::string formatNames() {
    std::string names;
    for (std::size_t i = 0; i < std::size(kFormats); ++i)
        names += (i == 0 ? "" : i + 1 == std::size(kFormats) ? " and " : ", ") + std::string(kFormats[i].name);
    return names;
}

} // namespace vuhost
