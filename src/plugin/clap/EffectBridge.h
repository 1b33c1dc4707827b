// The meter's effect and editor as the CLAP glue uses them: one instance of the same effect the
// VST 2.4 module makes, with its parameters, processing, state and editor. The effect reaches its
// host through an EffectHost of this bridge's, which turns the editor's requests (automation,
// gestures, window size) into calls on a listener.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class AEffGUIEditor;
class OrvaneVUMeter;

namespace clap {

class EffectBridge {
public:
    // What the effect asks of its host. Every call comes on the editor's thread. Gestures of
    // the parameters come with their index; the end of a label edit comes as labelEdited.
    class Listener {
    public:
        virtual void automated(int32_t index, float value) = 0;
        virtual void editBegun(int32_t index) = 0;
        virtual void editEnded(int32_t index) = 0;
        virtual void labelEdited() = 0;
        virtual bool canResize() = 0;
        virtual bool resizeRequested(int32_t width, int32_t height) = 0;
        virtual const char* hostVendor() = 0;

    protected:
        ~Listener() = default;
    };

    // Null when the effect cannot be made.
    static std::unique_ptr<EffectBridge> create(Listener& listener);
    ~EffectBridge();
    EffectBridge(const EffectBridge&) = delete;
    EffectBridge& operator=(const EffectBridge&) = delete;

    // Any thread, as the effect allows.
    float parameter(int32_t index) const;
    void setParameter(int32_t index, float value);
    void setSampleRate(double rate);
    void setBlockSize(uint32_t frames);

    // Audio thread: stereo blocks, in place or not.
    void process(float** inputs, float** outputs, int32_t frames);
    void process(double** inputs, double** outputs, int32_t frames);

    // Main thread. The bytes stay valid until the next call of state().
    const uint8_t* state(std::size_t& size);
    void loadState(const uint8_t* bytes, std::size_t size);

    // Main thread (the editor's thread).
    bool openEditor(void* parent);
    void closeEditor();
    void idleEditor();
    // The open editor's window-system events: the descriptor that wakes for them (-1: none) and
    // their delivery without redrawing.
    int editorEventDescriptor() const;
    void pumpEditorEvents();
    bool editorOpen() const;
    // The host's scale factor for the editor (CLAP's set_scale), open or not: the editor's scale
    // entry takes it (a factor it cannot draw at is refused: false).
    bool setEditorScale(double factor);
    // The editor's size: as it is while open, as it will open otherwise.
    void editorSize(int32_t& width, int32_t& height) const;

    // The sizes the editor opens at (logical pixels), small and large: what a host is told
    // before the editor has a window.
    static constexpr int32_t kSmallWidth = 250, kSmallHeight = 303;
    static constexpr int32_t kLargeWidth = 340, kLargeHeight = 400;

private:
    explicit EffectBridge(OrvaneVUMeter* effect);
    AEffGUIEditor* gui() const;

    std::unique_ptr<OrvaneVUMeter> effect_;
    bool editorOpen_ = false;
};

} // namespace clap
