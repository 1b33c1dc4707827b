/*
 * Carries out the info, process and chunk commands on a HostedPlugin obtained from loadPlugin,
 * printing to out_. Shared helpers apply the per-parameter settings and the editor scale from the
 * arguments. process reads the audio first, then loads the plug-in, applies any saved state and
 * then the settings, starts it, renders, deactivates and writes the result, and saves the state
 * last. chunk applies state and settings the same way, then saves and/or decodes the resulting
 * state.
 */
#include "PluginCommands.h"

#include "AudioFile.h"
#include "ChunkFormat.h"
#include "Error.h"
#include "FileBytes.h"
#include "Plugin.h"
#include "PluginFormats.h"
#include "Renderer.h"

#include <iomanip>

namespace vuhost {

// Settings are applied in argument order, so a later value for the same name wins. An unknown name
// throws with the full list of parameter names; a value outside 0 to 1, such as 1.5, throws before
// anything is set for that name.
void applySettings(HostedPlugin& plugin, const Arguments& args) {
    for (const auto& [name, text] : args.settings) {
        const int index = plugin.findParameter(name);
        if (index < 0) {
            std::string names;
            for (int i = 0; i < plugin.parameterCount(); ++i)
                names += (i ? ", " : "") + printable(plugin.parameterName(i));
            throw Error("no parameter named '" + name + "'" +
                        (names.empty() ? " (the plug-in has none)" : " (parameters: " + names + ")"));
        }
        const double value = parseNumber(text, "the value of " + name);
        if (value < 0.0 || value > 1.0)
            throw Error("the value of " + name + " must be a normalised value from 0 to 1, not " + text);
        plugin.setParameterValue(index, value);
    }
}

// Answers false when no --scale was given; otherwise it answers whatever the plug-in reported. The
// negated range test also rejects a NaN, since every comparison with NaN is false.
bool applyScale(HostedPlugin& plugin, const Arguments& args) {
    const std::string* text = args.value("scale");
    if (!text) return false;
    const double factor = parseNumber(*text, "--scale");
    if (!(factor >= 0.1 && factor <= 10.0))
        throw Error("--scale takes a factor from 0.1 to 10, not " + *text);
    return plugin.setEditorScale(factor);
}

namespace {

void loadChunkFile(HostedPlugin& plugin, const std::string& path) {
    const auto bytes = readFileBytes(path);
    // An empty file is refused before the plug-in sees it, so loadState never gets zero bytes from
    // here.
    if (bytes.empty()) throw Error(path + ": empty state file");
    plugin.loadState(bytes);
}

std::vector<std::string> parameterNames(const HostedPlugin& plugin) {
    std::vector<std::string> names;
    for (int i = 0; i < plugin.parameterCount(); ++i) names.push_back(printable(plugin.parameterName(i)));
    return names;
}

} // namespace

int PluginCommands::info(const Arguments& args) {
    const std::string& path = args.positional[0];
    auto plugin = loadPlugin(path, args.has("log") ? &out_ : nullptr);
    // Pads each key to 16 columns, left-aligned; std::left stays set on out_ for what follows on
    // the line.
    const auto line = [this](const std::string& key) -> std::ostream& {
        return out_ << std::left << std::setw(16) << key;
    };
    line("plug-in") << path << '\n';
    for (const auto& [key, text] : plugin->details()) line(key) << text << '\n';
    if (args.value("scale")) {
        // The scale is applied before the editor size is read, so the printed size reflects the
        // factor when the plug-in took it.
        const bool taken = applyScale(*plugin, args);
        line("scale") << *args.value("scale") << (taken ? "" : " (not taken)") << '\n';
        const auto [width, height] = plugin->editorSize();
        line("editor") << width << " x " << height << " pixels\n";
    }
    line("parameters") << plugin->parameterCount() << '\n';
    for (int i = 0; i < plugin->parameterCount(); ++i) {
        const std::string label = printable(plugin->parameterLabel(i));
        const std::string display = printable(plugin->parameterDisplay(i));
        // Index right-aligned in 3 columns, name in 10; the display is padded to 10 only when a
        // label follows it.
        out_ << "  " << std::right << std::setw(3) << i << "  " << std::left << std::setw(10)
             << printable(plugin->parameterName(i));
        if (label.empty()) out_ << display << '\n';
        else out_ << std::setw(10) << display << label << '\n';
    }
    return kExitOk;
}

int PluginCommands::process(const Arguments& args) {
    Renderer::Options options;
    if (const std::string* text = args.value("block"))
        options.blockSize = parseInteger(*text, "--block", 1, Renderer::kMaxBlockSize);
    options.doublePrecision = args.has("double");
    const std::string& inPath = args.positional[1];
    const std::string& outPath = args.positional[2];

    // Read the input first: a bad WAV file is reported without touching the plug-in.
    const AudioData input = readAudioFile(inPath);
    if (input.channels != 1 && input.channels != 2)
        throw Error(inPath + ": " + std::to_string(input.channels) +
                    " channels; vuhost processes mono and stereo files");
    if (input.sampleRate < 1) throw Error(inPath + ": no sample rate");

    auto plugin = loadPlugin(args.positional[0], args.has("log") ? &out_ : nullptr);
    // The saved state is loaded before the individual settings, so those settings override values
    // from the state file.
    if (const std::string* path = args.value("chunk-in")) loadChunkFile(*plugin, *path);
    applySettings(*plugin, args);
    HostedPlugin::AudioSetup setup;
    setup.sampleRate = input.sampleRate;
    setup.maxBlock = options.blockSize;
    setup.channels = input.channels;
    setup.precision = options.doublePrecision ? HostedPlugin::Precision::Double : HostedPlugin::Precision::Single;
    plugin->start(setup);
    const AudioData output = Renderer::render(*plugin, input, options);
    // Switched off before the output is written and before the state is saved, so the saved state
    // is taken from an inactive instance.
    plugin->deactivate();
    writeAudioFile(outPath, output);
    out_ << "processed " << input.frames() << " frames, " << input.channels << " channel"
         << (input.channels == 1 ? "" : "s") << " at " << input.sampleRate << " Hz, in blocks of "
         << options.blockSize << ", " << (options.doublePrecision ? "double" : "single")
         << " precision: " << outPath << '\n';
    if (const std::string* path = args.value("chunk-out")) {
        const auto chunk = plugin->saveState();
        writeFileBytes(*path, chunk);
        out_ << "state chunk: " << chunk.size() << " bytes: " << *path << '\n';
    }
    return kExitOk;
}

int PluginCommands::chunk(const Arguments& args) {
    auto plugin = loadPlugin(args.positional[0], args.has("log") ? &out_ : nullptr);
    if (const std::string* path = args.value("in")) loadChunkFile(*plugin, *path);
    applySettings(*plugin, args);
    const auto bytes = plugin->saveState();
    const std::string* outPath = args.value("out");
    if (outPath) {
        writeFileBytes(*outPath, bytes);
        out_ << "state chunk: " << bytes.size() << " bytes: " << *outPath << '\n';
    }
    // Without --out, the decoded chunk is always printed, so the command never runs silently;
    // --show prints it as well when the chunk was written to a file.
    if (args.has("show") || !outPath) {
        const DecodedChunk decoded = ChunkFormat::decode(bytes, plugin->parameterCount());
        out_ << ChunkFormat::describe(bytes, decoded, parameterNames(*plugin));
    }
    return kExitOk;
}

} // namespace vuhost
