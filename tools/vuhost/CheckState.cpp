// The state group: values restored from a saved state and the state saved again byte for byte,
// with the editor closed and open; and states of a megabyte of random bytes answered sanely.
#include "CheckSupport.h"
#include "Error.h"

#include <cmath>
#include <cstdio>

namespace vuhost::check {

namespace {

constexpr int kRounds = 16; // each with the editor closed, then open
constexpr std::size_t kJunkSize = 1 << 20;

std::vector<double> valuesOf(const HostedPlugin& plugin) {
    std::vector<double> values;
    for (int i = 0; i < plugin.parameterCount(); ++i) values.push_back(plugin.parameterValue(i));
    return values;
}

void setRandomValues(HostedPlugin& plugin, std::mt19937& random) {
    for (int i = 0; i < plugin.parameterCount(); ++i) plugin.setParameterValue(i, randomValue(random));
}

std::string firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size())
        return std::to_string(b.size()) + " bytes instead of " + std::to_string(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "byte %zu is %02X instead of %02X (of %zu bytes)", i, b[i], a[i], a.size());
            return text;
        }
    return {};
}

// One round: random values, saved; other values; the saved state loaded: every value as it was,
// and the state saved again the same.
void round(HostedPlugin& plugin, std::mt19937& random, EditorSession* editor, int number) {
    const std::string where = "round " + std::to_string(number) + (editor ? " (editor open)" : " (editor closed)");
    setRandomValues(plugin, random);
    const std::vector<double> saved = valuesOf(plugin);
    const std::vector<std::uint8_t> state = plugin.saveState();
    std::vector<double> other;
    for (int attempt = 0; attempt < 8 && (other.empty() || other == saved); ++attempt) {
        setRandomValues(plugin, random);
        other = valuesOf(plugin);
    }
    if (editor) editor->idle();
    plugin.loadState(state);
    if (editor) editor->idle();
    const std::vector<double> restored = valuesOf(plugin);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        char text[200];
        std::snprintf(text, sizeof text, ": parameter %zu (%s) was %.9g when saved, %.9g before loading, %.9g after",
                      i, plugin.parameterName(static_cast<int>(i)).c_str(), saved[i], other[i], restored[i]);
        require(restored[i] == saved[i], where + text);
    }
    const std::string changed = firstDifference(state, plugin.saveState());
    require(changed.empty(), where + ": the state saved again differs: " + changed);
}

std::string valuesRestored(Context& context) {
    auto plugin = context.load();
    if (!plugin->hasState()) return "the plug-in keeps no state: nothing to check";
    if (plugin->parameterCount() == 0) return "the plug-in has no parameters: nothing to check";
    for (int r = 0; r < kRounds; ++r) round(*plugin, context.random(), nullptr, r + 1);
    if (plugin->hasEditor()) {
        EditorSession editor(*plugin);
        for (int r = 0; r < kRounds; ++r) round(*plugin, context.random(), &editor, kRounds + r + 1);
    }
    return std::to_string(plugin->parameterCount()) + " parameters, " + std::to_string(kRounds) +
           " rounds with the editor closed" + (plugin->hasEditor() ? " and as many open" : "");
}

// After a load of junk: values still normalised, the state it now has loads back to itself, and
// the audio still passes.
void requireSane(HostedPlugin& plugin, std::mt19937& random, const std::string& after) {
    for (int i = 0; i < plugin.parameterCount(); ++i) {
        const double v = plugin.parameterValue(i);
        require(std::isfinite(v) && v >= 0.0 && v <= 1.0,
                "after " + after + " parameter " + std::to_string(i) + " holds " + std::to_string(v));
    }
    const std::vector<std::uint8_t> state = plugin.saveState();
    plugin.loadState(state);
    const std::string changed = firstDifference(state, plugin.saveState());
    require(changed.empty(), "after " + after + " the state does not load back to itself: " + changed);
    restart(plugin, 48000.0, 512, Precision::Single);
    Probe<float> probe(plugin, 512);
    passRandomBlocks(plugin, probe, random, 512, 4096, "after " + after);
    plugin.deactivate();
}

std::string junkStates(Context& context) {
    auto plugin = context.load();
    if (!plugin->hasState()) return "the plug-in keeps no state: nothing to check";
    std::mt19937& random = context.random();
    const auto junk = [&](std::vector<std::uint8_t> start) {
        std::vector<std::uint8_t> bytes = std::move(start);
        bytes.reserve(kJunkSize);
        while (bytes.size() < kJunkSize) bytes.push_back(static_cast<std::uint8_t>(random() >> 24));
        return bytes;
    };
    const auto three = [&](EditorSession* editor) {
        // Random bytes; the plug-in's own state with random bytes after it; its state with every
        // fourth byte random.
        std::vector<std::uint8_t> own = plugin->saveState();
        std::vector<std::uint8_t> altered = junk(own);
        for (std::size_t i = 0; i < own.size(); i += 4) altered[i] = static_cast<std::uint8_t>(random());
        const std::vector<std::uint8_t> states[] = {junk({}), junk(own), altered};
        const char* names[] = {"random bytes", "its own state and random bytes after it",
                               "its own state altered, and random bytes after it"};
        for (int k = 0; k < 3; ++k) {
            // A host that cannot read the bytes as a state of the format refuses them whole (an
            // LV2 host parses the Turtle itself): as defined an answer as the plug-in's own.
            try {
                plugin->loadState(states[k]);
            } catch (const Error&) {
            }
            if (editor) editor->idle();
            requireSane(*plugin, random, std::string("1 MB of ") + names[k] + (editor ? " (editor open)" : " (editor closed)"));
        }
    };
    three(nullptr);
    if (plugin->hasEditor()) {
        EditorSession editor(*plugin);
        three(&editor);
    }
    return std::string("three kinds, editor closed") + (plugin->hasEditor() ? " and open" : "") +
           ": values stay normalised, the state loads back to itself, audio passes";
}

} // namespace

Group stateGroup() {
    return {"state",
            {{"random values restored from saved state, saved again byte-identical", valuesRestored},
             {"three 1 MB random states give a defined answer", junkStates}}};
}

} // namespace vuhost::check
