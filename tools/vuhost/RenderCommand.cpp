/*
 * Renders a plug-in's editor, frame by frame, while audio plays through it, and writes each frame
 * as a PNG. parseOptions checks the flags. run loads and configures the plug-in, then opens its
 * editor in an EditorWindow. For each frame, run feeds audio through AudioFeed up to that frame's
 * time, waits until the frame's time, idles the editor, pumps the window and captures it. Captures
 * whose index ContactSheet::pick chose are kept for a contact sheet, and the last capture is also
 * saved as final.png. Teardown runs in a fixed order: the editor closes before its window is
 * destroyed, whether run finishes or throws.
 */
#include "RenderCommand.h"

#include "AudioFile.h"
#include "ChunkFormat.h"
#include "ContactSheet.h"
#include "EditorThread.h"
#include "EditorWindow.h"
#include "Error.h"
#include "PluginCommands.h"
#include "PluginFormats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vuhost {

namespace {

// The render flags after checking. size and label point into the Arguments, so they are valid only
// while those live. A seconds value below zero means the length comes from the input.
struct Options {
    int fps = RenderCommand::kDefaultFps;
    double seconds = -1.0; // from the input
    const std::string* size = nullptr;
    const std::string* label = nullptr;
    EditorWindow::System window = EditorWindow::System::Native;
    std::filesystem::path outDir;
};

// --out is required and must not be empty. --fps must lie from 1 to kMaxFps. Any --window value
// other than x11 or headless throws, and headless keeps the default Native system. Every failure
// throws Error naming the flag.
Options parseOptions(const Arguments& args) {
    Options o;
    const std::string* out = args.value("out");
    if (!out || out->empty()) throw Error("render needs --out DIR");
    o.outDir = *out;
    if (const std::string* text = args.value("fps"))
        o.fps = parseInteger(*text, "--fps", 1, RenderCommand::kMaxFps);
    if (const std::string* text = args.value("seconds")) {
        o.seconds = parseNumber(*text, "--seconds");
        if (o.seconds < 0.0 || o.seconds > RenderCommand::kMaxSeconds)
            throw Error("--seconds must lie from 0 to 3600, not " + *text);
    }
    o.size = args.value("size");
    if (o.size && *o.size != "small" && *o.size != "large")
        throw Error("--size takes small or large, not '" + *o.size + "'");
    if (const std::string* window = args.value("window")) {
        if (*window == "x11") o.window = EditorWindow::System::X11;
        else if (*window != "headless") throw Error("--window takes x11 or headless, not '" + *window + "'");
    }
    o.label = args.value("label");
    if (o.label && o.label->size() > 255)
        throw Error("--label takes at most 255 bytes, not " + std::to_string(o.label->size()));
    return o;
}

// Restores the label the way a host restores a project: through a labelled state chunk that
// carries the plug-in's current parameter values.
void restoreLabel(HostedPlugin& plugin, const std::string& label) {
    // The plug-in's own restoreLabel is tried first. Only when it returns false is a chunk built
    // here.
    if (plugin.restoreLabel(label)) return;
    const std::vector<std::uint8_t> current = plugin.saveState();
    const DecodedChunk decoded = ChunkFormat::decode(current, plugin.parameterCount());
    std::vector<float> values = decoded.values;
    // When the current state cannot be decoded, each parameter's value is read one by one instead.
    // The labelled chunk then restores the values the plug-in has now rather than resetting them.
    if (decoded.form == DecodedChunk::Form::Unrecognised) {
        values.clear();
        for (int i = 0; i < plugin.parameterCount(); ++i)
            values.push_back(static_cast<float>(plugin.parameterValue(i)));
    }
    plugin.loadState(ChunkFormat::encode(values, label));
}

// Each side must lie from 1 to 16384 pixels. For example, 0 x 300 or 20000 x 100 throws before any
// window is made or resized.
void checkEditorSize(std::pair<int, int> size) {
    if (size.first <= 0 || size.second <= 0 || size.first > 16384 || size.second > 16384)
        throw Error("the plug-in reports an editor of " + std::to_string(size.first) + " x " +
                    std::to_string(size.second) + " pixels");
}

// Indexes are zero-padded to four digits, so 7 gives frame-0007.png. Index 12345 gives
// frame-12345.png, which still fits the 32-byte buffer.
std::string frameName(std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04zu.png", index);
    return name;
}

// Feeds the plug-in audio block by block: the file's frames, then silence.
class AudioFeed {
public:
    // Each plug-in channel gets its own buffer of kBlockSize floats. The pointer arrays are taken
    // after assign, and the buffers never resize after that, so the pointers stay valid for every
    // process call.
    AudioFeed(HostedPlugin& plugin, const AudioData& audio) : plugin_(plugin), audio_(audio) {
        const int ins = plugin.inputCount(), outs = plugin.outputCount();
        inputs_.assign(std::size_t(ins), std::vector<float>(RenderCommand::kBlockSize));
        outputs_.assign(std::size_t(outs), std::vector<float>(RenderCommand::kBlockSize));
        for (auto& c : inputs_) inPointers_.push_back(c.data());
        for (auto& c : outputs_) outPointers_.push_back(c.data());
    }
    // Processes every frame before `end`.
    void runTo(std::size_t end) {
        // position_ only moves forward, so an end at or before it does nothing. The distance is
        // processed in full blocks plus one shorter final block.
        while (position_ < end) {
            const std::size_t count = std::min<std::size_t>(end - position_, RenderCommand::kBlockSize);
            for (std::size_t c = 0; c < inputs_.size(); ++c)
                for (std::size_t i = 0; i < count; ++i) inputs_[c][i] = sample(position_ + i, c);
            plugin_.process(inPointers_.data(), outPointers_.data(), int(count));
            position_ += count;
        }
    }

private:
    // Frames past the end of the file read as silence, and so does every frame when there is no
    // file. A mono file feeds every input. With more inputs than file channels, the extra inputs
    // repeat the last channel: a stereo file feeding three inputs gives input 2 the file's channel
    // 1.
    float sample(std::size_t frame, std::size_t channel) const {
        if (frame >= audio_.frames() || audio_.channels <= 0) return 0.0f;
        const std::size_t from = audio_.channels == 1 ? 0 : std::min<std::size_t>(channel, std::size_t(audio_.channels) - 1);
        return static_cast<float>(audio_.samples[frame * std::size_t(audio_.channels) + from]);
    }

    HostedPlugin& plugin_;
    const AudioData& audio_;
    std::vector<std::vector<float>> inputs_, outputs_;
    std::vector<float*> inPointers_, outPointers_;
    std::size_t position_ = 0;
};

} // namespace

int RenderCommand::run(const Arguments& args) {
    const Options options = parseOptions(args);
    AudioData input;
    // A second positional argument names an audio file. Without one, the plug-in hears stereo
    // silence at kSilenceRate.
    if (args.positional.size() > 1) {
        input = readAudioFile(args.positional[1]);
        if (input.channels < 1) throw Error(args.positional[1] + ": no audio channels");
        if (input.sampleRate < 1) throw Error(args.positional[1] + ": no sample rate");
    } else {
        input.sampleRate = kSilenceRate;
        input.channels = 2;
    }
    // The length comes from --seconds if given, otherwise from the file's length, otherwise from
    // kDefaultSilenceSeconds.
    const double seconds = options.seconds >= 0.0 ? options.seconds
                           : args.positional.size() > 1
                               ? double(input.frames()) / input.sampleRate
                               : kDefaultSilenceSeconds;
    // Both the frame at time 0 and the frame at the end are counted. For example, 2 seconds at 30
    // fps gives floor(60 + 1e-9) + 1 = 61 frames. The 1e-9 keeps a product such as 59.9999999 from
    // dropping a frame.
    const auto frameCount = static_cast<std::size_t>(std::floor(seconds * options.fps + 1e-9)) + 1;

    // Any error from create_directories is ignored here. The is_directory check below reports the
    // failure instead, and it also accepts a folder that already exists.
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (!std::filesystem::is_directory(options.outDir))
        throw Error(options.outDir.string() + ": cannot make the output folder");

    // With --log, the plug-in's requests to its host are written to the same stream as the
    // summary.
    auto plugin = loadPlugin(args.positional[0], args.has("log") ? &out_ : nullptr);
    if (!plugin->hasEditor()) throw Error(args.positional[0] + ": the plug-in has no editor");
    HostedPlugin::AudioSetup setup;
    setup.sampleRate = input.sampleRate;
    setup.maxBlock = kBlockSize;
    setup.channels = input.channels == 1 ? 1 : 2;
    plugin->configure(setup);
    // The label is restored before applySettings runs, so any --set values override the values in
    // the label's chunk.
    if (options.label) restoreLabel(*plugin, *options.label);
    applySettings(*plugin, args);
    if (!plugin->canProcess(HostedPlugin::Precision::Single))
        throw Error(args.positional[0] + ": the plug-in cannot process in single precision");

    // As hosts do: the screen's factor stated, a window of the size the editor reports, opened,
    // then fitted to the size it reports once open.
    if (args.value("scale") && !applyScale(*plugin, args))
        throw Error(args.positional[0] + ": the plug-in did not take --scale " + *args.value("scale"));
    const auto before = plugin->editorSize();
    checkEditorSize(before);
    auto window = EditorWindow::create(before.first, before.second, options.window);
    // The resizer holds the window by reference, so it must be cleared before window is reset.
    // Both the explicit teardown and OpenEditor's destructor clear it.
    plugin->setEditorResizer([&window](int w, int h) { return window && window->resize(w, h); });
    // In a real window, as the stricter Linux hosts do: the editor opens on this thread and idles
    // on another (the headless display serves one thread only).
    std::unique_ptr<EditorThread> idleThread;
    if (options.window == EditorWindow::System::X11) idleThread = std::make_unique<EditorThread>();
    // Every editor idle goes through this lambda. With X11 it runs on the EditorThread, otherwise
    // on this thread.
    const auto idle = [&] {
        if (idleThread) idleThread->run([&] { plugin->idleEditor(); });
        else plugin->idleEditor();
    };
    // Whatever happens from here on, the editor is closed before its window goes.
    struct OpenEditor {
        HostedPlugin& plugin;
        bool open = false;
        ~OpenEditor() {
            if (open) plugin.closeEditor();
            plugin.setEditorResizer(nullptr);
        }
    } editor{*plugin};
    editor.open = plugin->openEditor(window->handle());
    if (!editor.open) throw Error(args.positional[0] + ": the editor did not open");
    const auto opened = plugin->editorSize();
    checkEditorSize(opened);
    // Some editors report a different size once open, and the window is refitted to that size.
    if (opened != before) window->resize(opened.first, opened.second);
    // --size is applied after the editor has opened, by setting the parameter to 1 for large and 0
    // for small.
    if (options.size) {
        // The VST 2.4 module names the size Xtnd, the LV2 plug-in "Large size".
        int xtnd = plugin->findParameter("Xtnd");
        if (xtnd < 0) xtnd = plugin->findParameter("Large size");
        if (xtnd < 0) throw Error("--size needs a parameter named Xtnd or Large size");
        plugin->setParameterValue(xtnd, *options.size == "large" ? 1.0 : 0.0);
    }
    plugin->activate();

    // The binary_search below depends on sheetFrames being in ascending order.
    const std::vector<std::size_t> sheetFrames = ContactSheet::pick(frameCount);
    std::vector<TimedFrame> kept;
    AudioFeed feed(*plugin, input);
    Image last;
    for (std::size_t k = 0; k < frameCount; ++k) {
        const double t = double(k) / options.fps;
        // Audio is processed up to the frame's time before the capture. For example, frame 3 at 30
        // fps and 48000 Hz is at t = 0.1 s, so processing runs to sample 4800.
        feed.runTo(static_cast<std::size_t>(std::llround(t * input.sampleRate)));
        // The frame's time in milliseconds is used both for waitUntil and as the time stored with
        // a contact-sheet frame.
        const auto ms = static_cast<std::uint32_t>(std::llround(t * 1000.0));
        window->waitUntil(ms);
        idle();
        window->pump();
        // last ends up holding the final capture, which also gives the size reported in the
        // summary.
        last = window->capture();
        writePng((options.outDir / frameName(k)).string(), last);
        if (std::binary_search(sheetFrames.begin(), sheetFrames.end(), k))
            kept.push_back({last, int(ms)});
    }
    // Normal teardown: the plug-in is deactivated and its editor closed. open is then cleared so
    // the guard does not close it a second time. The clock kind is read before the window is
    // destroyed.
    plugin->deactivate();
    plugin->closeEditor();
    editor.open = false;
    plugin->setEditorResizer(nullptr);
    const std::string clock = window->clockKind();
    window.reset();

    const std::filesystem::path sheet = options.outDir / "contact-sheet.png";
    const std::filesystem::path final = options.outDir / "final.png";
    writePng(sheet.string(), ContactSheet::make(kept));
    writePng(final.string(), last);
    out_ << "rendered " << frameCount << " frame" << (frameCount == 1 ? "" : "s") << " of "
         << last.width << " x " << last.height << " at " << options.fps << " fps ("
         << clock << " clock): " << (options.outDir / "frame-NNNN.png").string() << '\n'
         << "contact sheet: " << sheet.string() << '\n'
         << "final frame: " << final.string() << '\n';
    return kExitOk;
}

} // namespace vuhost
