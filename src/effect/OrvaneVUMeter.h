// The RV47-T VU meter: passes audio through unchanged and feeds the editor's meters with the
// levels of every sample frame; its state is four parameters and the user label text. It is also
// its editor's link to it (EditorLink): the editor reads and changes the parameters and the label
// here, and reaches the host through this effect's EffectHost.
// Threads: processing on the audio thread never waits; everything else may run on any thread,
// and waits only where its declaration says so.
#pragma once

#include "editor/EditorLink.h"
#include "effect/OrvaneFX.h"

#include <mutex>

class OrvaneVUMeterGUI;

class OrvaneVUMeter : public OrvaneFX, public EditorLink {
public:
    explicit OrvaneVUMeter(audioMasterCallback audioMaster);
    ~OrvaneVUMeter() override;

    // Audio thread. No allocation, no lock, no system call: the editor's open state is taken
    // once per block with atomic counters, and a closing editor waits for the block instead.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processDoubleReplacing(double** inputs, double** outputs,
                                VstInt32 sampleFrames) override;

    // Any thread but the audio thread, one chunk call at a time. Both take the label mutex for
    // a copy of the text, so each may wait for a label edit or another thread's chunk call to
    // finish copying. setChunk also applies the values: a Headroom change may wait for a
    // sample-rate change of the open editor (see OrvaneVUMeterGUI::setReferenceLevel).
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    bool getEffectName(char* name) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return 1210; }
    VstInt32 getPlugCategory() override { return kPlugCategAnalysis; }

    // The caller's thread. With the editor open, a new rate waits until a running audio block
    // has finished feeding the meters (OrvaneVUMeterGUI::setMeterSampleRate); Headroom may wait
    // for that in turn; Hold and Xtnd never wait (off the user-interface thread they are left
    // for the editor's next idle call).
    void sampleRateChanged(float rate) override;
    void parameterChanged(VstInt32 index, float value) override;

    // A copy of the label text; the text may be written meanwhile by another non-audio thread.
    LabelText getLabelText() const override;
    // The label's text as the user edited it; cut to 255 bytes. User-interface thread; takes
    // the label mutex for the copy.
    void storeLabelText(const char* text) override;

    // The rest of EditorLink: parameters through getParameter and setParameterAutomated, the
    // host's services through the host wrappers.
    float parameterValue(int32_t index) override { return getParameter(index); }
    void changeParameter(int32_t index, float value) override {
        setParameterAutomated(index, value);
    }
    float currentSampleRate() override { return getSampleRate(); }
    void beginGesture(int32_t index) override { beginEdit(index); }
    void endGesture(int32_t index) override { endEdit(index); }
    bool requestEditorSize(int32_t width, int32_t height) override;
    bool hostVendorString(char* text) override { return getHostVendorString(text); }
    void hostIdle() override { masterIdle(); }

private:
    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames);
    OrvaneVUMeterGUI* gui() const;

    LabelText labelText{};
    mutable std::mutex labelLock; // chunk loading and label edits may come from different threads
};
