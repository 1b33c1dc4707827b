// The maker's common effect base: a table of normalised parameters with names and labels, the
// parameter-only state chunk, the mono flag, and two hooks for subclasses.
// Threads: parameter values and the mono flag are atomic, so any thread may read and write them;
// what else an operation touches is said where it is declared.
#pragma once

#include "effect/FXParam.h"
#include "host/AudioEffectX.h"

#include <atomic>
#include <cstdint>
#include <memory>

class AEffGUIEditor;

class OrvaneFX : public AudioEffectX {
public:
    OrvaneFX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    ~OrvaneFX() override;

    // Rates that are not a positive finite number are ignored. Any thread; calls
    // sampleRateChanged on it, and waits as that does.
    void setSampleRate(float rate) override;
    // Any thread, the audio thread included: stores the clamped value, calls parameterChanged
    // and the editor's setParameter on the same thread, and waits as they do.
    void setParameter(VstInt32 index, float value) override;
    // Any thread; never waits.
    float getParameter(VstInt32 index) override;
    void getProgramName(char* name) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    // Any thread but the audio thread, one chunk call at a time (the buffer of getChunk is
    // reused). setChunk applies the values as setParameter does, on the caller's thread.
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    // Any thread; the mono flag is atomic and read by processing at each block.
    bool setSpeakerArrangement(VstSpeakerArrangement* input,
                               VstSpeakerArrangement* output) override;
    bool getVendorString(char* text) override;
    VstInt32 canDo(char* text) override;

    // Called on the thread of setSampleRate, setParameter or setChunk.
    virtual void sampleRateChanged(float rate);
    virtual void parameterChanged(VstInt32 index, float value);

    bool isMonoArrangement() const { return isMono.load(std::memory_order_relaxed); }
    // False when the parameter table could not be allocated.
    bool isComplete() const { return params != nullptr || paramCount == 0; }

protected:
    bool validIndex(VstInt32 index) const { return index >= 0 && index < paramCount; }
    float storedValue(VstInt32 index) const;
    // Stores the clamped value and answers what was stored.
    float storeValue(VstInt32 index, float value);
    AEffGUIEditor* guiEditor() const;
    // A fresh buffer for a chunk; the previous one is released. Null when none can be had.
    unsigned char* newChunkBuffer(std::size_t size);

    const char* const* canDoList = nullptr;
    std::unique_ptr<FXParam[]> params;
    uint16_t paramCount;
    uint16_t canDoCount = 0;
    std::atomic<bool> isMono{false};

private:
    std::unique_ptr<unsigned char[]> chunkBuffer; // lives until the next getChunk
};
