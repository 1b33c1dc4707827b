// The scan group: what a host does to every plug-in it finds (load, open, ask who it is, close,
// unload) is quick, works again in the same process, and leaves the plug-in able to process.
#include "CheckSupport.h"
#include "CpuClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace vuhost::check {

namespace {

constexpr int kScans = 20;
constexpr double kScanLimit = 0.1; // seconds

// What a scanning host reads before it unloads the plug-in again.
struct Scanned {
    HostedPlugin::Identity identity;
    std::vector<std::string> parameters;
};

Scanned scan(const Context& context) {
    auto plugin = context.load();
    Scanned found{plugin->identity(), {}};
    for (int i = 0; i < plugin->parameterCount(); ++i)
        found.parameters.push_back(plugin->parameterName(i) + " " + plugin->parameterDisplay(i));
    plugin->editorSize();
    return found;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Processor time, so that a busy machine does not make a plug-in slow; elapsed time beside it.
std::string scanTime(Context& context) {
    std::vector<double> processor, elapsed;
    for (int i = 0; i < kScans; ++i) {
        const double cpu = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        scan(context);
        elapsed.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        processor.push_back(processCpuSeconds() - cpu);
    }
    char text[160];
    std::snprintf(text, sizeof text, "median %.1f ms of processor time (%.1f ms elapsed), the first %.1f ms",
                  1000.0 * median(processor), 1000.0 * median(elapsed), 1000.0 * processor.front());
    require(median(processor) < kScanLimit, std::string(text) + ", more than 100 ms");
    return text;
}

std::string twiceThenABlock(Context& context) {
    const Scanned first = scan(context);
    const Scanned second = scan(context);
    require(first.identity.name == second.identity.name && first.identity.id == second.identity.id,
            "the second scan finds " + second.identity.name + " " + second.identity.id + ", the first " +
                first.identity.name + " " + first.identity.id);
    require(first.parameters == second.parameters, "the second scan finds other parameters or values");
    auto plugin = context.load();
    restart(*plugin, 48000.0, 512, Precision::Single);
    Probe<float> probe(*plugin, 512);
    probe.fill(Signal::Music, context.random());
    const std::string changed = probe.passThrough(*plugin, 512, false);
    require(changed.empty(), "the block after two scans: " + changed);
    plugin->deactivate();
    return "the same identity and " + std::to_string(first.parameters.size()) +
           " parameters both times, then one block of 512 frames passes unchanged";
}

} // namespace

Group scanGroup() {
    return {"scan",
            {{"load, open, close, unload under 100 ms (median of 20)", scanTime},
             {"twice in one process, then one block", twiceThenABlock}}};
}

} // namespace vuhost::check
