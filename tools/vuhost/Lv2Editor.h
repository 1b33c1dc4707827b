// The X11 editor of an LV2 plug-in, opened in a parent window of vuhost's and joined to the
// instance as a host joins them: control values and, after each block, the output ports and the
// plug-in's messages go to the editor; what the editor writes goes to the control inputs and the
// plug-in's input sequence. Its requests (values, gestures, sizes) are logged as VstHost logs a
// VST 2.4 plug-in's.
//
// Threads: open, idle and close on the editor's thread. A control set or a block run on any other
// thread only queues its values; the editor is told them at its next idle, on its own thread, as
// the interface asks.
#pragma once

#include "Lv2Instance.h"
#include "Lv2World.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <functional>
#include <mutex>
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

    // The host set a control input; any thread.
    void portChanged(uint32_t port, float value);
    // After a block: the control outputs and the plug-in's messages; any thread.
    void deliverOutputs();
    // The factor stated as ui:scaleFactor at the next opening (0: none stated).
    void setScale(float factor) { scale = factor; }

private:
    struct PortEvent {
        uint32_t port;
        uint32_t format; // 0: a float
        std::vector<uint8_t> bytes;
    };
    void queue(PortEvent event);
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
    float scale = 0.0f;
    std::mutex pendingLock;
    std::vector<PortEvent> pending; // for the editor's next idle
    bool open_ = false;             // under pendingLock: whether anything is waiting for events
    LV2UI_Resize resizeFeature{};
    LV2UI_Touch touchFeature{};
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureData;
    std::vector<const LV2_Feature*> features;
};

} // namespace vuhost
