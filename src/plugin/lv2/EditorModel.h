// The editor of an LV2 UI, with what it needs of an effect. The plug-in may run in another
// process, so the editor is given an effect of its own in the UI: it holds the values the host
// shows through the ports and the label from the plug-in's messages, and what the user does in
// the editor comes out as calls on a Listener instead of host callbacks. The meters show the
// plug-in's filter outputs and peaks as they arrive; they run no filter here.
// Threads: the host's UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class OrvaneVUMeterGUI;

namespace lv2plugin {

class EditorModel {
public:
    class Listener {
    public:
        // The user set parameter `index` (0 Headroom, 1 Mode, 2 Hold, 3 Xtnd) to `value`.
        virtual void parameterEdited(uint32_t index, float value) = 0;
        // The user started or ended a gesture on parameter `index`.
        virtual void gesture(uint32_t index, bool begin) = 0;
        // The editor took another size.
        virtual void sizeChanged(int width, int height) = 0;
        // The user changed the label.
        virtual void labelEdited(std::string_view text) = 0;

    protected:
        ~Listener() = default;
    };

    explicit EditorModel(Listener& listener);
    ~EditorModel();
    EditorModel(const EditorModel&) = delete;
    EditorModel& operator=(const EditorModel&) = delete;

    // The scale the host gave (ui:scaleFactor, 1 to 3; 0: none), before open: the editor draws
    // at it instead of the desktop's.
    void setHostScale(float factor) { hostScale = factor; }

    // Opens the editor in the X11 window `parent`; false when it cannot be shown there.
    bool open(uintptr_t parent);
    // The X11 window the editor shows itself in (a child of the parent); 0 before the first
    // idle call or without a display.
    uintptr_t shownWindow() const;
    void idle();
    // The size the editor has now.
    void size(int& width, int& height) const;

    // From the host: a parameter's normalised value, the label text, the meters' filter outputs
    // and the LEDs' peaks.
    void setParameter(uint32_t index, float value);
    float parameter(uint32_t index) const;
    void setLabel(std::string_view text);
    std::string label() const;
    void showLevels(double left, double right);
    void showPeaks(double left, double right);

private:
    class Effect;
    // The editor while its window is open, none otherwise.
    OrvaneVUMeterGUI* openGui() const;

    Listener& listener;
    std::unique_ptr<Effect> effect;
    uintptr_t parentWindow = 0;
    float hostScale = 0.0f;
};

} // namespace lv2plugin
