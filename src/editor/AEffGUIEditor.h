// The editor base of effects with a graphical editor: owns the frame while the window is open,
// reports the editor's size, keeps the process-wide knob mode, wraps the host's edit gestures and
// paces the idle steps that controls ask for inside their mouse loops.
#pragma once

#include "editor/EditorLink.h"
#include "host/AEffEditor.h"
#include "platform/Lasting.h"
#include "toolkit/CFrameEditor.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace toolkit {
class CFrame;
}

// The editor holds the module's shared objects for its whole life, which is its effect's (the
// effect makes it and frees it last): the hold comes first, so that it goes after everything
// else of the editor, however late a host frees the effect.
class AEffGUIEditor : private platform::ModuleHold,
                      public AEffEditor,
                      public toolkit::CFrameEditor {
public:
    // Reaches the effect through `link`. With an effect, registers itself as its editor, which
    // owns it from then on; an editor whose effect lives elsewhere has none.
    AEffGUIEditor(EditorLink* link, AudioEffect* effect);
    ~AEffGUIEditor() override;

    // User-interface thread. getRect hands out the address of the size, which stays valid for
    // the editor's life and changes when the editor changes size.
    bool getRect(ERect** rect) override;
    // User-interface thread: redraws what is dirty into the window; never waits.
    void idle() override;
    // User-interface thread, for hosts that watch descriptors instead of calling idle often: the
    // descriptor that becomes readable when the window system has events for the open editor
    // (-1 when closed or when the host's message loop delivers them), and the delivery of those
    // events, without redrawing.
    int eventDescriptor() const;
    void pumpEvents();
    // User-interface thread: keys and the wheel go to the frame.
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    bool onWheel(float distance) override;
    // Any thread: one atomic value shared by the process.
    bool setKnobMode(VstInt32 mode) override;

    // The effect's setParameter calls this on the caller's thread (see the derived editor).
    virtual void setParameter(VstInt32 index, float value);
    // User-interface thread, inside a control's gesture: the host's begin and end of an edit.
    void beginEdit(VstInt32 index) override;
    void endEdit(VstInt32 index) override;
    // One paced step of redrawing, paint handling and host idle time (see the .cpp).
    void doIdle() override;

    // The frame's side.
    int32_t getKnobMode() const override;
    bool sizeHostWindow(int32_t width, int32_t height) override;
    bool getHostVendorString(char* text) override;

    // The knob mode last set by any instance in this process.
    static VstInt32 knobMode();

    toolkit::CFrame* getFrame() const { return frame; }
    uint32_t getNextIdleTicks() const { return nextIdleTicks; }

    // Idle steps between a pump and the next are at least this far apart.
    static constexpr uint32_t kIdleIntervalMs = 100;
    // A paced step sleeps this long when it comes too early ...
    static constexpr uint32_t kIdleSleepMs = 4;
    // ... and still runs when less than kIdleIntervalMs - kIdleEarlyMs remain. (The 50 of the
    // pacing rule plus the sleep: 54 ms before the due time.)
    static constexpr uint32_t kIdleEarlyMs = 50;

protected:
    void setRectSize(VstInt16 width, VstInt16 height);

    EditorLink* link; // none once the effect is being destroyed
    ERect rect{0, 0, 303, 250};
    uint32_t nextIdleTicks;
    bool inIdle = false;
    toolkit::CFrame* frame = nullptr;

private:
    static std::atomic<VstInt32> sharedKnobMode;
    // OLE is balanced on the thread that initialised it, and only when that succeeded.
    bool oleReady = false;
    std::thread::id oleThread;
};
