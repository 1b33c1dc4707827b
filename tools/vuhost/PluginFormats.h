// The plug-in formats vuhost loads, and the one way the commands load a plug-in.
#pragma once

#include "HostedPlugin.h"

#include <memory>
#include <ostream>
#include <string>

namespace vuhost {

// Loads the plug-in at path in the format that claims it, and opens one instance ready for
// configure(). log, when given, receives one line for each request of the plug-in's to its host
// (automation, edit gestures, window sizes). Throws Error with a one-line reason.
std::unique_ptr<HostedPlugin> loadPlugin(const std::string& path, std::ostream* log = nullptr);

// The names of the formats, for the usage text ("LV2, CLAP and VST 2.4").
std::string formatNames();

} // namespace vuhost
