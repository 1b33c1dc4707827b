// The plug-in's editor: a frame in the host's window with two needle meters and their peak LEDs,
// the Headroom and Mode switches, the Hold and size buttons and the user label, in a small
// (250 x 303) or a large (340 x 400) layout. While its window is open it receives the audio
// levels and keeps controls and parameters in step both ways; while it is closed every level and
// change is dropped and the next open takes the effect's state afresh.
#pragma once

#include "editor/AEffGUIEditor.h"
#include "editor/OpenGate.h"
#include "meter/MeterConstants.h"
#include "meter/OrvanePeakLed.h"
#include "meter/OrvaneVU.h"
#include "meter/StereoBallistics.h"
#include "toolkit/CControlListener.h"
#include "toolkit/ImageCache.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class OrvaneUserLabel;

namespace toolkit {
class CBitmap;
class CControl;
class CFrame;
class CHorizontalSwitch;
class COnOffButton;
} // namespace toolkit

class OrvaneVUMeterGUI : public AEffGUIEditor, public toolkit::CControlListener {
public:
    // Reaches the effect through `link`; registers itself as `effect`'s editor when there is one
    // (see AEffGUIEditor).
    OrvaneVUMeterGUI(EditorLink& link, AudioEffect* effect);
    ~OrvaneVUMeterGUI() override;

    // User-interface thread. Decodes the skin, builds the frame, its window and the controls
    // (allocating), and publishes the open state last. An editor already open is closed first,
    // with the waits of close.
    bool open(void* parent) override;
    // User-interface thread (or effClose's thread, through the effect's destructor). Ends a
    // label edit, clears the open state, then waits until no audio block that saw the editor
    // open is still feeding it and no call from another thread (setParameter, setReferenceLevel,
    // setMeterSampleRate, setHoldNeedle, rebuild, setLabelText) is still inside; then destroys
    // the frame.
    void close() override;
    // The user-interface thread that opened the editor: carries out what other threads left for
    // it (Xtnd may ask the host to resize its window; the label work takes the label mutex),
    // then redraws.
    void idle() override;
    // Any thread; never waits. On the user-interface thread the control shows the stored value
    // at once; elsewhere at the next idle call.
    void setParameter(VstInt32 index, float value) override;

    // The editor's size in device pixels: its size in editor pixels (250 x 303 until the first
    // opening, else the size last shown) times the scale factor it is shown at, or, while closed,
    // the factor it would open at now, rounded. User-interface thread.
    bool getRect(ERect** rect) override;

    // The scale factor a host states for the screen the editor is shown on: VST 2.4's
    // effVendorSpecific 'PreS'/'AeCs', CLAP's gui.set_scale, LV2's ui:scaleFactor all end here.
    // It beats the person's RV47T_SCALE and the system's factor, is clamped to 1-3, and holds
    // until the host states another. While open the editor is drawn again at the new factor and
    // asks the host to resize its window. False (nothing changes) for a value that is no factor:
    // not a number, infinite, zero or negative. Any thread; off the user-interface thread the
    // redrawing waits for the next idle call.
    bool setHostScale(double factor);
    // The factor the editor is shown at while open (1 while closed).
    double shownScale() const { return shownFactor; }
    // Editor pixels in device pixels at the factor the editor is shown at, or, while closed, the
    // one it would open at now. User-interface thread.
    int32_t toDevice(int32_t editorPixels) const;
    // The frame's window: the system's factor may have changed; user-interface thread.
    void screenScaleChanged() override;

    // User-interface thread, inside a control's click handler or a label edit: the link's
    // changeParameter (the host hears of it as automation) or storeLabelText.
    void valueChanged(toolkit::CDrawContext* context, toolkit::CControl* control) override;

    // The level feed of one audio block, on the audio thread: while the editor is open, the
    // levels of every sample frame step the meters' filters and raise the LEDs' peaks. The open
    // state is taken once, when the block starts (atomic counters only, never a wait), and a
    // close waits for the block to end.
    class LevelFeed {
    public:
        // A filter set-up raises filterPaused and then waits for every feed pass; a feed counts
        // itself first and then looks at the flag. So a feed either backs off or is waited for.
        explicit LevelFeed(OrvaneVUMeterGUI& editor)
            : gui(editor), pass(editor.gate, editor::OpenGate::Kind::feed),
              active(pass && !editor.filterPaused.load(std::memory_order_seq_cst)) {}
        // False while the editor is closed: the block feeds nothing.
        explicit operator bool() const { return active; }
        // A run of `count` frames, frame n's pair from `levelsAt(n)` (see
        // StereoBallistics::feedRun): the first level of each pair drives the left meter and LED,
        // the second the right ones. Each meter shows its filter's output from the end of the
        // run; each LED is raised once, to the run's largest level.
        template <typename LevelsAt>
        void feedLevels(std::size_t count, LevelsAt&& levelsAt) {
            if (count == 0) {
                return;
            }
            const meter::LevelPair top =
                gui.ballistics.feedRun(count, static_cast<LevelsAt&&>(levelsAt));
            gui.showFilterLevels();
            gui.leftLed->feedLevel(top.first);
            gui.rightLed->feedLevel(top.second);
        }

    private:
        OrvaneVUMeterGUI& gui;
        editor::OpenGate::Pass pass;
        bool active;
    };
    // The thread of the effect's setSampleRate. Takes the set-up mutex, makes new feeds back
    // off, and waits until a running audio block has finished feeding before the filters are
    // set up again (at rest: the needles drop to 0): at most one block's processing.
    void setMeterSampleRate(double sampleRate);
    // The thread of the effect's setParameter or setChunk, the audio thread included. Takes the
    // set-up mutex, so it may wait for a sample-rate set-up running on another thread.
    void setReferenceLevel(double referenceDb);
    // These change windows, bitmaps and the label; called on a thread other than the one that
    // opened the editor, they are carried out at its next idle call, from the effect's values
    // current then. Any thread; they never wait.
    void setHoldNeedle(bool on);
    void rebuild();
    void setLabelText(const char* text);

    bool isOpened() const { return gate.isOpen(); }
    // The meters' filters; fed only while the editor is open.
    const meter::StereoBallistics& meterFilters() const { return ballistics; }
    // The controls while the window is open, none otherwise. User-interface thread only.
    OrvaneVU* meterAt(int side) const { return side == 0 ? leftMeter : rightMeter; }
    OrvanePeakLed* ledAt(int side) const { return side == 0 ? leftLed : rightLed; }
    toolkit::CControl* controlForTag(VstInt32 tag) const;
    OrvaneUserLabel* userLabel() const { return label; }

private:
    enum PendingWork : unsigned {
        kPendingRebuild = 1,
        kPendingHold = 2,
        kPendingLabel = 4,
        kPendingValueShift = 3, // bits 3 to 6: the value of the control with tag 0 to 3
        kPendingScale = 128,
    };
    struct Layout;
    static const Layout& layoutFor(bool large);

    bool isLarge() const;
    bool holdOn() const;
    // Each meter shows its filter's newest output.
    void showFilterLevels() {
        leftMeter->setLevel(ballistics.level(0));
        rightMeter->setLevel(ballistics.level(1));
    }
    bool onUiThread() const;
    bool deferUnlessUiThread(unsigned work);
    void runPendingWork();
    void applyRebuild();
    void applyHoldNeedle(bool on);
    void applyLabelText(const char* text);
    void applyValue(VstInt32 tag);
    // The factor to open at: the host's, else RV47T_SCALE's, else the system's for `parent`'s
    // screen (or, without one, the screen an editor would open on), else 1.
    double chooseScale(void* parent) const;
    // Draws the open editor again at the factor chosen now, when it differs from the one shown.
    void applyScale();
    // The editor's size in editor pixels; getRect reports it in device pixels.
    void setEditorSize(int32_t width, int32_t height);
    // Every image the open editor shows, made again at the factor shown.
    void reloadImages();
    void placeMeters(const Layout& layout, toolkit::CBitmap* needle, toolkit::CBitmap* led,
                     toolkit::CFrame* target);
    void forgetControls();

    OrvaneVU* leftMeter = nullptr;
    OrvaneVU* rightMeter = nullptr;
    toolkit::CHorizontalSwitch* headroomSwitch = nullptr;
    toolkit::CHorizontalSwitch* modeSwitch = nullptr;
    toolkit::COnOffButton* holdButton = nullptr;
    toolkit::COnOffButton* sizeButton = nullptr;
    OrvaneUserLabel* label = nullptr;
    OrvanePeakLed* leftLed = nullptr;
    OrvanePeakLed* rightLed = nullptr;
    bool shownLarge = false; // the size the open window shows
    double shownFactor = 1.0; // the scale factor the open window shows
    int32_t editorWidth = 250, editorHeight = 303; // editor pixels
    // The host's factor; not a number until a host states one. Atomic: hosts may state it on
    // another thread than the user-interface thread.
    std::atomic<double> hostFactor;
    editor::OpenGate gate;   // the `opened` state and the calls in progress

    // While set, feeds back off so that a filter set-up never overlaps a filter step.
    std::atomic<bool> filterPaused{false};
    std::mutex setupMutex; // orders set-ups and reference changes from different host threads
    std::atomic<unsigned> pendingWork{0};
    std::atomic<std::thread::id> uiThread{};
    // From the first opening on, this editor keeps the decoded skin of the process, so that
    // opening again or switching size only builds views.
    std::unique_ptr<toolkit::ImageCache::User> skinUser;
    // Both meters' filters: set up at every opening, fed by the audio thread while the editor is
    // open, and shown by the meters.
    meter::StereoBallistics ballistics;
};
