// The X11 editor of an LV2 plug-in, opened in a parent window of vuhost's and joined to the
// instance as a host joins them: control values and, after each block, the output ports and the
// plug-in's messages go to the editor; what the editor writes goes to the control inputs and the
// plug-in's input sequence. Its requests (values, gestures, sizes) are logged as VstHost logs a
// VST 2.4 plug-in's.
#pragma once

#include "Lv2Instance.h"
#include "Lv2World.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace vuhost {

class Lv2Editor {
public:
    Lv2Editor(Lv2World& world, Lv2Instance& instance, std::ostream* log);
    ~Lv2Editor();
    Lv2Editor(const Lv2Editor&) = delete;
    Lv2Editor& operator=(const Lv2Editor&) = delete;

    // Loads the editor module (once) and opens an editor in `parent`; false when it cannot.
    bool open(void* parent);
    void idle();
    void close();
    bool isOpen() const { return handle != nullptr; }
    // The size the editor asked for last; (0, 0) before.
    std::pair<int, int> size() const { return lastSize; }
    void setResizer(std::function<bool(int, int)> resizer) { resize = std::move(resizer); }

    // The host set a control input.
    void portChanged(uint32_t port, float value);
    // After a block: the control outputs and the plug-in's messages.
    void deliverOutputs();

private:
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                      const void* buffer);
    void note(const std::string& line);

    Lv2World& world;
    Lv2Instance& instance;
    std::ostream* log;
    void* module = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Handle handle = nullptr;
    std::function<bool(int, int)> resize;
    std::pair<int, int> lastSize{0, 0};
    float scale = 1.0f;
    LV2UI_Resize resizeFeature{};
    LV2UI_Touch touchFeature{};
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureData;
    std::vector<const LV2_Feature*> features;
};

} // namespace vuhost
