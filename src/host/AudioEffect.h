// The base of every effect: holds the VST 2.4 record (whose function entries the VST 2.4 glue
// fills), answers the basic opcodes 0 to 24 and reaches its host through an EffectHost. Other
// formats' glue calls the operations below directly and never uses the record.
//
// Threads. The host's audio thread calls the process functions, one call at a time per instance.
// Its user-interface thread calls the editor opcodes. Parameters may come from any thread, the
// audio thread included (automation); sample rate, block size and the text queries from any
// thread; chunks from any thread but the audio thread. Each operation below says where it runs
// and what it may wait for; those that say nothing wait for nothing.
#pragma once

#include "host/EffectHost.h"
#include "host/VstAbi.h"

#include <atomic>
#include <memory>

class AEffEditor;

class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // The opcode's thread: effEditOpen, effEditClose, effEditIdle, effEditGetRect and the key
    // opcodes on the user-interface thread; effClose there too, after the editor is closed and
    // processing has stopped; every other opcode on any thread. Waits only as the operation it
    // reaches does (effEditClose, effSetSampleRate and effSetChunk may wait: see the effect).
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    // Any thread; the rate is one atomic value.
    virtual void setSampleRate(float rate) { sampleRate.store(rate, std::memory_order_relaxed); }
    virtual void setBlockSize(VstInt32 size) { blockSize = size; }

    // Audio thread. Must not allocate, lock against the user-interface thread or call the
    // platform.
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames);

    // Any thread, the audio thread included. getParameter reads one atomic value.
    virtual void setParameter(VstInt32 index, float value);
    virtual float getParameter(VstInt32 index);
    // The user-interface thread, from the editor: setParameter, then the host's automate, which
    // may call back into this effect before it answers.
    virtual void setParameterAutomated(VstInt32 index, float value);

    virtual VstInt32 getProgram() { return curProgram; }
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual void setProgramName(char* name);
    virtual void getProgramName(char* name);

    virtual void getParameterLabel(VstInt32 index, char* label);
    virtual void getParameterDisplay(VstInt32 index, char* text);
    virtual void getParameterName(VstInt32 index, char* text);

    // Any thread but the audio thread, one chunk call at a time per instance: the buffer that
    // getChunk hands out lives until the next getChunk.
    virtual VstInt32 getChunk(void** data, bool isPreset);
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset);

    virtual void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    virtual void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    virtual void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    virtual void canProcessReplacing(bool state) { setFlag(effFlagsCanReplacing, state); }
    virtual void canDoubleReplacing(bool state) { setFlag(effFlagsCanDoubleReplacing, state); }
    virtual void programsAreChunks(bool state) { setFlag(effFlagsProgramChunks, state); }
    virtual void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }

    virtual AEffEditor* getEditor() { return editor.get(); }
    virtual AEffect* getAeffect() { return &cEffect; }
    virtual float getSampleRate() { return sampleRate.load(std::memory_order_relaxed); }
    virtual VstInt32 getBlockSize() { return blockSize; }

    virtual VstInt32 getMasterVersion();
    virtual VstInt32 getCurrentUniqueId();
    virtual void masterIdle();

    virtual void dB2string(float value, char* text, VstInt32 maxLen);
    virtual void Hz2string(float samples, char* text, VstInt32 maxLen);
    virtual void ms2string(float samples, char* text, VstInt32 maxLen);
    virtual void float2string(float value, char* text, VstInt32 maxLen);
    virtual void int2string(VstInt32 value, char* text, VstInt32 maxLen);

    // Deprecated entries, kept with their fixed answers.
    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames);
    virtual float getVu() { return 0.0f; }
    virtual void hasVu(bool state) { setFlag(1 << 2, state); }
    virtual void hasClip(bool state) { setFlag(1 << 3, state); }
    virtual void canMono(bool state) { setFlag(1 << 7, state); }
    virtual void setRealtimeQualities(VstInt32 qualities) { cEffect.realQualities = qualities; }
    virtual void setOfflineQualities(VstInt32 qualities) { cEffect.offQualities = qualities; }
    virtual bool isInputConnected(VstInt32 input);
    virtual bool isOutputConnected(VstInt32 output);

    // Hands the editor to this effect, which owns it from then on and announces it in its flags.
    void setEditor(AEffEditor* newEditor);
    // The host's services this plug-in uses (automation, edit gestures, window size, vendor
    // name, idle), given by the glue of the format that created this effect, before the host's
    // first call; the effect owns it and keeps it until the editor is gone. Without one none of
    // those calls reaches a host.
    void setHost(std::unique_ptr<EffectHost> host) { effectHost = std::move(host); }
    EffectHost* getHost() const { return effectHost.get(); }

protected:
    // Calls the VST 2.4 host callback, for the wrappers only that interface offers; without a
    // host callback answers 0 without calling.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);
    void setFlag(VstInt32 flag, bool state);

    audioMasterCallback audioMaster;
    std::unique_ptr<EffectHost> effectHost; // outlives the editor, which may still ask for it
    std::unique_ptr<AEffEditor> editor;
    std::atomic<float> sampleRate{44100.0f};
    VstInt32 blockSize = 1024;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    AEffect cEffect;
};
