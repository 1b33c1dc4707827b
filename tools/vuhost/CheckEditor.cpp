// The editor group: the editor opened with processing off, with no sample rate or block size
// known, while another thread processes, while another thread loads state, and a hundred times
// over; the audio passes through unchanged afterwards and all the while.
#include "CheckSupport.h"

#include <chrono>

namespace vuhost::check {

namespace {

// Frames per block in every restart of this group; 8 blocks of it make the 4096 frames each
// passRandomBlocks call sends.
constexpr int kBlock = 512;
constexpr int kOpenings = 10;   // while another thread works
constexpr int kIdles = 5;       // per opening
// The result and failure texts write "100" out, so they must change with this.
constexpr int kCycles = 100;
// Number of distinct saved states the loader thread picks from.
constexpr int kStates = 8;

std::string noEditor() { return "the plug-in has no editor: nothing to check"; }

// Restarts at 48 kHz with single precision, passes 8 blocks of random audio, then deactivates. The
// plug-in is left switched off, so the next opening sees processing off, and `after` names the
// situation in a failure.
void requireBlocksPass(HostedPlugin& plugin, std::mt19937& random, const std::string& after) {
    restart(plugin, 48000.0, kBlock, Precision::Single);
    Probe<float> probe(plugin, kBlock);
    passRandomBlocks(plugin, probe, random, kBlock, 8L * kBlock, after);
    plugin.deactivate();
}

// The first opening comes after configure but before any restart, so processing was never on; the
// second comes after requireBlocksPass has deactivated it again.
std::string processingOff(Context& context) {
    auto plugin = context.load();
    if (!plugin->hasEditor()) return noEditor();
    HostedPlugin::AudioSetup setup;
    plugin->configure(setup);
    {
        EditorSession editor(*plugin);
        editor.idle(kIdles);
    }
    // Switched on and off again before the next opening.
    requireBlocksPass(*plugin, context.random(), "processing after the editor opened with processing off");
    {
        EditorSession editor(*plugin);
        editor.idle(kIdles);
    }
    requireBlocksPass(*plugin, context.random(), "processing after the editor opened with processing switched off");
    return "before processing was ever switched on and after it was switched off, idled " +
           std::to_string(kIdles) + " times each";
}

std::string rateAndBlockUnknown(Context& context) {
    auto plugin = context.load();
    if (!plugin->hasEditor()) return noEditor();
    // Zero rate and zero maximum block, so the editor opens before any usable audio setup exists.
    HostedPlugin::AudioSetup unknown;
    unknown.sampleRate = 0.0;
    unknown.maxBlock = 0;
    plugin->configure(unknown);
    {
        EditorSession editor(*plugin);
        editor.idle(kIdles);
        // The host learns its rate while the editor is open.
        HostedPlugin::AudioSetup known;
        plugin->configure(known);
        editor.idle(kIdles);
    }
    requireBlocksPass(*plugin, context.random(), "processing at 48 kHz after the editor opened with sample rate 0");
    return "opened, idled, given 48 kHz and 512 frames while open, closed; then the audio passes";
}

// Opens, idles and closes the editor on this thread while `other` works on another.
void openingsWhile(HostedPlugin& plugin, Worker& other, std::atomic<long>& progress) {
    for (int i = 0; i < kOpenings; ++i) {
        EditorSession editor(plugin);
        for (int k = 0; k < kIdles; ++k) {
            editor.idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The other thread must have got going for the openings to count.
    while (progress < 2 && !other.ended()) std::this_thread::yield();
    other.stop();
    other.join();
}

std::string whileProcessing(Context& context) {
    auto plugin = context.load();
    if (!plugin->hasEditor()) return noEditor();
    restart(*plugin, 48000.0, kBlock, Precision::Single);
    std::atomic<long> blocks{0};
    // A generator of its own, seeded from the check's seed, so the audio thread never shares
    // context.random() with this thread.
    std::mt19937 audioRandom(context.seedFor(1));
    Worker audio([&](Worker& self) {
        Probe<float> probe(*plugin, kBlock);
        while (!self.stopping()) {
            passRandomBlocks(*plugin, probe, audioRandom, kBlock, kBlock,
                             "the audio thread while the editor opened and closed");
            // Counts whole blocks of kBlock frames; openingsWhile waits on this count.
            ++blocks;
        }
    });
    openingsWhile(*plugin, audio, blocks);
    plugin->deactivate();
    return std::to_string(kOpenings) + " openings while another thread processed " +
           std::to_string(blocks.load()) + " blocks";
}

std::string whileLoadingState(Context& context) {
    auto plugin = context.load();
    if (!plugin->hasEditor()) return noEditor();
    if (!plugin->hasState()) return "the plug-in keeps no state: nothing to load";
    // States to load, each with the values it holds.
    std::vector<std::vector<std::uint8_t>> states;
    std::vector<std::vector<double>> values;
    for (int s = 0; s < kStates; ++s) {
        std::vector<double> v;
        for (int i = 0; i < plugin->parameterCount(); ++i) {
            plugin->setParameterValue(i, randomValue(context.random()));
            v.push_back(plugin->parameterValue(i));
        }
        values.push_back(v);
        states.push_back(plugin->saveState());
    }
    std::atomic<long> loads{0};
    // Stays -1 until the first load. Once openingsWhile returns, the loader has joined, so this
    // holds the index of the state loaded last.
    std::atomic<int> lastLoaded{-1};
    std::mt19937 loaderRandom(context.seedFor(2));
    Worker loader([&](Worker& self) {
        while (!self.stopping()) {
            // Picks an index 0 to 7 from the loader's own generator.
            const int s = static_cast<int>(loaderRandom() % kStates);
            plugin->loadState(states[static_cast<std::size_t>(s)]);
            lastLoaded = s;
            ++loads;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    openingsWhile(*plugin, loader, loads);
    // Every parameter must equal that state's recorded value exactly.
    const auto& expected = values[static_cast<std::size_t>(lastLoaded.load())];
    for (int i = 0; i < plugin->parameterCount(); ++i)
        require(plugin->parameterValue(i) == expected[static_cast<std::size_t>(i)],
                "parameter " + std::to_string(i) + " (" + plugin->parameterName(i) +
                    ") is not the value of the state loaded last from the other thread");
    requireBlocksPass(*plugin, context.random(), "processing after states loaded while the editor opened");
    return std::to_string(kOpenings) + " openings while another thread loaded " +
           std::to_string(loads.load()) + " states; the last one holds";
}

std::string manyCycles(Context& context) {
    auto plugin = context.load();
    if (!plugin->hasEditor()) return noEditor();
    HostedPlugin::AudioSetup setup;
    plugin->configure(setup);
    // Set from the first opening, so opening 1 compares with itself and each later opening must
    // report the same width and height in pixels.
    std::pair<int, int> first{0, 0};
    for (int i = 0; i < kCycles; ++i) {
        EditorSession editor(*plugin);
        editor.idle();
        if (i == 0) first = editor.size();
        require(editor.size() == first, "opening " + std::to_string(i + 1) + " reports " +
                                            std::to_string(editor.size().first) + " x " +
                                            std::to_string(editor.size().second) + " pixels, the first " +
                                            std::to_string(first.first) + " x " + std::to_string(first.second));
    }
    requireBlocksPass(*plugin, context.random(), "processing after 100 openings");
    return std::to_string(kCycles) + " cycles, " + std::to_string(first.first) + " x " +
           std::to_string(first.second) + " pixels every time";
}

} // namespace

// Five checks, run in this order. Titles feed each check's seed and the line isCheckLine matches,
// so renaming one changes both.
Group editorGroup() {
    return {"editor",
            {{"opened with processing off", processingOff},
             {"opened with sample rate 0 and block size 0", rateAndBlockUnknown},
             {"opened while another thread processes", whileProcessing},
             {"opened while another thread loads state", whileLoadingState},
             {"100 open, idle, close cycles", manyCycles}}};
}

} // namespace vuhost::check
