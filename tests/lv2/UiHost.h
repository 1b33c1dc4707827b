// A small LV2 host for the editor: the plug-in instance through lilv and the editor module from
// the same bundle in a top-level window on the X server ($DISPLAY), joined as a host joins them.
// After each block the output ports and the plug-in's messages go to the editor; what the editor
// writes goes to the plug-in's ports and control sequence. It records what the editor asks of
// the host (values, gestures, sizes).
#pragma once

#include "EditorWindow.h"
#include "LilvFixture.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lv2test {

class UiHost {
public:
    // The editor opened on the default state, or with `scaleFactor` among the options.
    explicit UiHost(double sampleRate = 48000.0, float scaleFactor = 1.0f);
    ~UiHost();

    Bundle& bundle() { return bundleData; }
    Instance& plugin() { return *instance; }
    vuhost::EditorWindow& window() { return *hostWindow; }
    // The editor's window (a child of the host's), as the editor gave it.
    uintptr_t editorWidget() const { return widget; }

    // One block through the plug-in, then (with `deliver`) its outputs and messages to the
    // editor; a host that tells the editor only at its own rate delivers later.
    void run(const float* left, const float* right, uint32_t frames, bool deliver = true);
    void deliverOutputs();
    void runSilence(uint32_t frames);
    // A control input set as a host's own control would set it, told to the editor.
    void setControl(uint32_t port, float value);
    // One idle call of the editor.
    void idle();

    struct Gesture {
        uint32_t port;
        bool begin;
    };
    std::vector<Gesture> gestures();
    std::vector<std::pair<int, int>> sizes();
    // Gestures begun so far (any thread may ask).
    int gesturesBegun() const { return begun.load(); }

private:
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                      const void* buffer);

    Bundle bundleData;
    std::unique_ptr<Instance> instance;
    std::unique_ptr<vuhost::EditorWindow> hostWindow;
    void* module = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    uintptr_t widget = 0;
    float scale;
    LV2UI_Resize resize{};
    LV2UI_Touch touch{};
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureData;
    std::vector<const LV2_Feature*> features;
    std::mutex lock;
    std::vector<Gesture> gestureLog;
    std::vector<std::pair<int, int>> sizeLog;
    std::atomic<int> begun{0};
};

} // namespace lv2test
