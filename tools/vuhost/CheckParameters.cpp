// The parameter group: random values set before every 32-frame sub-block, with the editor closed
// and open, and from a second thread while a third idles the editor; the last value set is the one
// read back, and the audio passes through unchanged all the while.
#include "CheckSupport.h"

#include <chrono>
#include <cstdio>

namespace vuhost::check {

namespace {

// 1024 sub-blocks of 32 frames: 32768 frames per check.
constexpr int kSubBlock = 32;
constexpr int kSubBlocks = 1024;
constexpr int kEditorIdleEvery = 4; // sub-blocks
// Values the automation thread sets, unless it is stopped first.
constexpr int kThreadedSets = 4000;

// Nine significant digits are enough to round-trip a float, so two values that differ print
// differently.
std::string valueText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Exact comparison: the value read must be the very value expected.
void requireReadBack(const HostedPlugin& plugin, int index, double set, const char* when) {
    const double read = plugin.parameterValue(index);
    require(read == set,
            "parameter " + std::to_string(index) + " (" + plugin.parameterName(index) + ") set to " +
                valueText(set) + " reads back " + valueText(read) + " " + when);
}

// The values a plug-in holds now, as the last values set.
std::vector<double> currentValues(const HostedPlugin& plugin) {
    std::vector<double> values;
    for (int i = 0; i < plugin.parameterCount(); ++i)
        values.push_back(plugin.parameterValue(i));
    return values;
}

// When withEditor, the editor opens before restart and stays open for the whole check; the
// unique_ptr closes it on return. Each parameter gets a new value with probability one half per
// sub-block (an odd draw skips it). The value expected back is heldValue of the value set, checked
// at once and again at the end.
std::string valuesBeforeEverySubBlock(Context& context, bool withEditor) {
    auto plugin = context.load();
    const int count = plugin->parameterCount();
    if (count == 0) return "the plug-in has no parameters: nothing to check";
    if (withEditor && !plugin->hasEditor()) return "the plug-in has no editor: nothing to check";
    std::unique_ptr<EditorSession> editor;
    if (withEditor) editor = std::make_unique<EditorSession>(*plugin);
    // Maximum block 512, but each pass through the probe is one 32-frame sub-block.
    restart(*plugin, 48000.0, 512, Precision::Single);
    Probe<float> probe(*plugin, kSubBlock);
    // Starts from the plug-in's own values, so a parameter never set still has an expected value
    // at the end.
    std::vector<double> last = currentValues(*plugin);
    std::mt19937& random = context.random();
    long sets = 0;
    for (int sub = 0; sub < kSubBlocks; ++sub) {
        for (int i = 0; i < count; ++i) {
            if (random() & 1u) continue;
            const float value = randomValue(random);
            plugin->setParameterValue(i, value);
            last[static_cast<std::size_t>(i)] = plugin->heldValue(i, value);
            ++sets;
            requireReadBack(*plugin, i, last[static_cast<std::size_t>(i)], "at once");
        }
        probe.fill(Signal::Music, random);
        // The last argument alternates with each sub-block.
        const std::string changed = probe.passThrough(*plugin, kSubBlock, sub & 1);
        require(changed.empty(), "sub-block " + std::to_string(sub) + ": " + changed);
        // Idles after sub-blocks 3, 7, 11, and so on: after every fourth.
        if (editor && sub % kEditorIdleEvery == kEditorIdleEvery - 1) editor->idle();
        // What a host shows of its automation lanes.
        if (sub % 64 == 0)
            for (int i = 0; i < count; ++i) plugin->parameterDisplay(i);
    }
    plugin->deactivate();
    for (int i = 0; i < count; ++i) requireReadBack(*plugin, i, last[static_cast<std::size_t>(i)], "at the end");
    return std::to_string(sets) + " values set before " + std::to_string(kSubBlocks) +
           " sub-blocks of 32 frames, each read back at once and the last at the end" +
           (editor ? ", the editor idled every 4 sub-blocks" : "");
}

std::string valuesEditorClosed(Context& context) { return valuesBeforeEverySubBlock(context, false); }
std::string valuesEditorOpen(Context& context) { return valuesBeforeEverySubBlock(context, true); }

std::string valuesFromAnotherThread(Context& context) {
    auto plugin = context.load();
    const int count = plugin->parameterCount();
    if (count == 0) return "the plug-in has no parameters: nothing to check";
    restart(*plugin, 48000.0, 512, Precision::Single);
    std::vector<double> last = currentValues(*plugin);

    // The third thread: the editor opened, idled about every millisecond and closed on it.
    enum { kOpening, kOpen, kEnded };
    // Starts at kEnded when there is no editor, so the wait skips and the final check passes.
    std::atomic<int> editorState{plugin->hasEditor() ? kOpening : kEnded};
    std::unique_ptr<Worker> editorThread;
    if (plugin->hasEditor()) {
        editorThread = std::make_unique<Worker>([&](Worker& self) {
            // Sets kEnded whenever the lambda leaves, by return or by exception, so the wait for
            // kOpening ends even if opening the editor throws.
            struct Ended {
                std::atomic<int>& state;
                ~Ended() { state = kEnded; }
            } ended{editorState};
            EditorSession editor(*plugin);
            // Set only once the editor is open; this thread's wait ends here.
            editorState = kOpen;
            while (!self.stopping()) {
                editor.idle();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        while (editorState == kOpening) std::this_thread::yield();
    }
    // The second thread: the host's automation, resting a little now and then.
    std::atomic<bool> automationDone{false};
    std::mt19937 automationRandom(context.seedFor(1));
    Worker automation([&](Worker& self) {
        // Sets automationDone on any exit, so the audio loop below always gets a way to end.
        struct Done {
            std::atomic<bool>& done;
            ~Done() { done = true; }
        } done{automationDone};
        for (int k = 0; k < kThreadedSets && !self.stopping(); ++k) {
            const int index = static_cast<int>(automationRandom() % static_cast<std::uint32_t>(count));
            const float value = randomValue(automationRandom);
            plugin->setParameterValue(index, value);
            // Only this thread writes `last` until it is joined. The join orders these writes
            // before the final read-backs.
            last[static_cast<std::size_t>(index)] = plugin->heldValue(index, value);
            // Rests 1 ms after every 16 sets.
            if (k % 16 == 15) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // This thread is the audio thread meanwhile.
    Probe<float> probe(*plugin, kSubBlock);
    long blocks = 0;
    // The block count depends on how long the automation thread takes, so it varies between runs.
    while (!automationDone) {
        probe.fill(Signal::Music, context.random());
        const std::string changed = probe.passThrough(*plugin, kSubBlock, blocks & 1);
        require(changed.empty(), "block " + std::to_string(blocks) + " while values came from another thread: " + changed);
        ++blocks;
    }
    automation.join();
    // Read before the editor thread is stopped. kEnded here means the editor closed on its own
    // before the values ended; with no editor it passes.
    const bool editorWasOpen = editorState != kEnded || editorThread == nullptr;
    if (editorThread) {
        editorThread->stop();
        editorThread->join();
    }
    // Checked only after both threads are joined, so a failure leaves no thread using the plug-in.
    require(editorWasOpen, "the editor closed before the values ended");
    plugin->deactivate();
    for (int i = 0; i < count; ++i)
        requireReadBack(*plugin, i, last[static_cast<std::size_t>(i)], "after the other thread's last value");
    return std::to_string(kThreadedSets) + " values from a second thread while this one processed " +
           std::to_string(blocks) + " blocks of 32 frames" +
           (plugin->hasEditor() ? " and a third idled the open editor" : " (the plug-in has no editor)");
}

} // namespace

Group parameterGroup() {
    return {"parameters",
            {{"random values before every 32-frame sub-block, editor closed", valuesEditorClosed},
             {"random values before every 32-frame sub-block, editor open", valuesEditorOpen},
             {"random values from a second thread while a third idles the editor", valuesFromAnotherThread}}};
}

} // namespace vuhost::check
