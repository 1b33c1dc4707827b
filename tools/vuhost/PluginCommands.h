// The commands that load a plug-in: info, process and chunk.
#pragma once

#include "Cli.h"

#include <ostream>

namespace vuhost {

class HostedPlugin;

// Applies --set NAME=VALUE in order, by parameter name; throws Error for an unknown name or a
// value outside 0 to 1.
void applySettings(HostedPlugin& plugin, const Arguments& args);

// With --scale F: states the editor's scale factor to the plug-in as a host of its format does
// and answers whether it took it; without, false. Throws Error for a value that is no number
// from 0.1 to 10.
bool applyScale(HostedPlugin& plugin, const Arguments& args);

class PluginCommands {
public:
    explicit PluginCommands(std::ostream& out) : out_(out) {}

    int info(const Arguments& args);
    int process(const Arguments& args);
    int chunk(const Arguments& args);

private:
    std::ostream& out_;
};

} // namespace vuhost
