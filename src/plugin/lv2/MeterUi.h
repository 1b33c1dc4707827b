// One instance of the LV2 editor: the editor (EditorModel) in the host's X11 window, the ports
// and messages of the plug-in on the other side. Parameter ports reach the editor's switches,
// the needle and peak ports its meters and LEDs; what the user does goes back through the
// host's write function (gestures through ui:touch where the host offers it, new sizes through
// ui:resize), the label as patch messages.
// Threads: the host's UI thread only.
#pragma once

#include "plugin/lv2/EditorModel.h"
#include "plugin/lv2/Uris.h"

#include <lv2/atom/forge.h>
#include <lv2/ui/ui.h>

#include <array>
#include <cmath>
#include <memory>

namespace lv2plugin {

class MeterUi final : private EditorModel::Listener {
public:
    // None when the host offers no urid:map, no parent window or no write function.
    static std::unique_ptr<MeterUi> create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                           const LV2_Feature* const* features);
    ~MeterUi();

    LV2UI_Widget widget() const { return reinterpret_cast<LV2UI_Widget>(shown); }
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // Shows the levels that arrived, reads the window's events and redraws. Answers 0 (the editor
    // never closes itself).
    int idle();

private:
    struct Host {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
    };
    MeterUi(const Host& host, const LV2_URID_Map& map);
    bool show(uintptr_t parent);

    void parameterEdited(uint32_t index, float value) override;
    void gesture(uint32_t index, bool begin) override;
    void sizeChanged(int width, int height) override;
    void labelEdited(std::string_view text) override;
    void sendMessage(bool (*write)(LV2_Atom_Forge&, const Uris&, std::string_view),
                     std::string_view text);

    Host host;
    UiUris uris;
    LV2_Atom_Forge forge{};
    EditorModel editor;
    uintptr_t shown = 0;
    std::array<float, 2> level{};
    std::array<float, 2> rest{};
    bool levelsArrived = false;
    // The LEDs' levels with their counts as the ports last said, and the counts the LEDs were
    // fed at (NaN: never).
    std::array<float, 2> peak{};
    std::array<float, 2> peakCount{};
    std::array<float, 2> fedCount{NAN, NAN};
};

} // namespace lv2plugin
