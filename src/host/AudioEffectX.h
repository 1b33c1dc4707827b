// The extended effect base: answers the opcodes 25 to 79 and wraps the extended host callbacks.
// Threads as in AudioEffect: effEditKeyDown and effEditKeyUp come on the user-interface thread,
// the other opcodes here on any thread. The wrappers call the host on the caller's thread; the
// editor's (beginEdit, endEdit, sizeWindow, getHostVendorString) run on the user-interface
// thread.
#pragma once

#include "host/AudioEffect.h"

// Every virtual here can be overridden by an effect. Most inline defaults decline or report
// nothing, so an effect overrides only what it supports.
class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override;
    void resume() override;

    // Parameters
    virtual bool canParameterBeAutomated(VstInt32) { return true; }
    // By default no text is converted, and false tells the caller that the parameter was not set.
    virtual bool string2parameter(VstInt32, char*) { return false; }
    virtual bool getParameterProperties(VstInt32, VstParameterProperties*) { return false; }
    virtual bool beginEdit(VstInt32 index);
    virtual bool endEdit(VstInt32 index);

    // Programs
    virtual bool getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
    virtual bool beginSetProgram() { return false; }
    virtual bool endSetProgram() { return false; }
    // Both answer 0 by default without reading the block they are given.
    virtual VstInt32 beginLoadBank(void*) { return 0; }
    virtual VstInt32 beginLoadProgram(void*) { return 0; }

    // Connections and configuration
    virtual bool ioChanged();
    virtual double updateSampleRate();
    virtual VstInt32 updateBlockSize();
    virtual VstInt32 getInputLatency();
    virtual VstInt32 getOutputLatency();
    virtual bool getInputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* input,
                                       VstSpeakerArrangement* output);
    // The set call takes the arrangements by pointer, the get call by pointer-to-pointer, so the
    // effect can hand back arrangements of its own.
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** input,
                                       VstSpeakerArrangement** output);
    // These three default to false, so the host's bypass, pan law and precision requests are not
    // taken up.
    virtual bool setBypass(bool) { return false; }
    virtual bool setPanLaw(VstInt32, float) { return false; }
    virtual bool setProcessPrecision(VstInt32) { return false; }
    // By default no MIDI channels are reported in either direction.
    virtual VstInt32 getNumMidiInputChannels() { return 0; }
    virtual VstInt32 getNumMidiOutputChannels() { return 0; }

    // Real time
    virtual VstTimeInfo* getTimeInfo(VstInt32 filter);
    virtual VstInt32 getCurrentProcessLevel();
    virtual VstInt32 getAutomationState();

    // Processing
    virtual VstInt32 processEvents(VstEvents*) { return 0; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }
    virtual bool processVariableIo(VstVariableIo*) { return false; }
    // Accepts the host's count unchanged by handing back the value given.
    virtual VstIntPtr setTotalSampleToProcess(VstIntPtr value) { return value; }

    // Host properties
    virtual bool getHostVendorString(char* text);
    virtual bool getHostProductString(char* text);
    virtual VstInt32 getHostVendorVersion();
    virtual VstIntPtr hostVendorSpecific(VstInt32 arg1, VstIntPtr arg2, void* ptr, float opt);
    virtual VstInt32 canHostDo(char* text);
    virtual VstInt32 getHostLanguage();

    // Plug-in properties
    virtual void isSynth(bool state) { setFlag(effFlagsIsSynth, state); }
    virtual void noTail(bool state) { setFlag(effFlagsNoSoundInStop, state); }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual void* getDirectory();
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32, VstIntPtr, void*, float) { return 0; }
    virtual VstInt32 canDo(char*) { return 0; }
    // Reports kVstVersion unless overridden.
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual VstInt32 getPlugCategory();

    // MIDI programs
    virtual VstInt32 getMidiProgramName(VstInt32, MidiProgramName*) { return 0; }
    // Unlike its neighbours, the default answer here is -1, not 0.
    virtual VstInt32 getCurrentMidiProgram(VstInt32, MidiProgramName*) { return -1; }
    virtual VstInt32 getMidiProgramCategory(VstInt32, MidiProgramCategory*) { return 0; }
    virtual bool hasMidiProgramsChanged(VstInt32) { return false; }
    virtual bool getMidiKeyName(VstInt32, MidiKeyName*) { return false; }

    // Editor and display
    virtual bool updateDisplay();
    virtual bool sizeWindow(VstInt32 width, VstInt32 height);
    virtual bool openFileSelector(VstFileSelect*) { return false; }
    virtual bool closeFileSelector(VstFileSelect*) { return false; }

    // Shell plug-ins
    virtual VstInt32 getNextShellPlugin(char*) { return 0; }

    // Speaker arrangements made by the effect: at most eight channels each.
    virtual bool allocateArrangement(VstSpeakerArrangement** arrangement, VstInt32 channels);
    // Takes the pointer's address, as allocateArrangement does, so that the caller's pointer
    // itself can be changed.
    virtual bool deallocateArrangement(VstSpeakerArrangement** arrangement);
    virtual bool copySpeaker(VstSpeakerProperties* to, VstSpeakerProperties* from);
    // The target is passed by address, like allocateArrangement's, and the source by plain
    // pointer.
    virtual bool matchArrangement(VstSpeakerArrangement** to, VstSpeakerArrangement* from);

    // Offline processing
    virtual bool offlineNotify(VstAudioFile*, VstInt32, bool) { return false; }
    virtual bool offlinePrepare(VstOfflineTask*, VstInt32) { return false; }
    virtual bool offlineRun(VstOfflineTask*, VstInt32) { return false; }

    // Events
    virtual void wantEvents(VstInt32 filter);
};
