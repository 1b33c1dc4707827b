/*
 * Implements the VST 2.4 side of the base effect. The constructor fills the AEffect record that
 * the host reads, and dispatcher turns each basic opcode into a call to a virtual operation that
 * subclasses override. Outgoing calls take two routes: the VST 2.4 callback through callHost for
 * the queries only that interface has, and the EffectHost for automation and idle. The defaults
 * answer with empty text, zero or nothing, and the formatters write numbers as host text bounded
 * by maxLen.
 */
#include "host/AudioEffect.h"

#include "host/AEffEditor.h"
#include "host/FloatText.h"
#include "host/HostText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The record starts zeroed, so every field not set below, such as the initial delay and the
// qualities, stays 0 until a setter changes it. object points back to this instance so the glue
// can find it from the record.
AudioEffect::AudioEffect(audioMasterCallback host, VstInt32 programs, VstInt32 params)
    : audioMaster(host), numPrograms(programs), numParams(params), cEffect{} {
    cEffect.magic = kEffectMagic;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = vstFourCC('N', 'o', 'E', 'f');
    cEffect.version = 1;
}

AudioEffect::~AudioEffect() = default;

// Resetting the owner deletes any editor held before, and the editor flag follows whether one is
// now held. So passing null both removes the editor and tells the host there is none.
void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor.reset(newEditor);
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

void AudioEffect::setFlag(VstInt32 flag, bool state) {
    if (state) {
        cEffect.flags |= flag;
    } else {
        cEffect.flags &= ~flag;
    }
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
    if (audioMaster == nullptr) {
        return 0;
    }
    return audioMaster(&cEffect, opcode, index, value, ptr, opt);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        // Signed compare against the program count; a number outside 32 bits is never stored.
        if (value < numPrograms && value >= INT32_MIN) {
            setProgram(static_cast<VstInt32>(value));
        }
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        // Each text query writes into the host's buffer, so a null pointer is skipped, and the
        // answer is 0 either way.
        if (ptr != nullptr) {
            getProgramName(static_cast<char*>(ptr));
        }
        return 0;
    case effGetParamLabel:
        if (ptr != nullptr) {
            getParameterLabel(index, static_cast<char*>(ptr));
        }
        return 0;
    case effGetParamDisplay:
        if (ptr != nullptr) {
            getParameterDisplay(index, static_cast<char*>(ptr));
        }
        return 0;
    case effGetParamName:
        if (ptr != nullptr) {
            getParameterName(index, static_cast<char*>(ptr));
        }
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value == 0) {
            suspend();
        } else {
            resume();
        }
        return 0;
    case effEditGetRect:
        // The editor opcodes answer 1 only when an editor is held and the call to it succeeds.
        return (editor && editor->getRect(static_cast<ERect**>(ptr))) ? 1 : 0;
    case effEditOpen:
        return (editor && editor->open(ptr)) ? 1 : 0;
    case effEditClose:
        if (editor) {
            editor->close();
        }
        return 0;
    case effEditIdle:
        if (editor) {
            editor->idle();
        }
        return 0;
    case effIdentify:
        return vstFourCC('N', 'v', 'E', 'f');
    case effGetChunk:
        // index carries the preset flag. With no place to store the buffer's address, the answer
        // is 0 bytes.
        return ptr != nullptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        // Sizes above 32 bits are clamped first so that the narrowing cast cannot turn a huge size
        // into a small one; 2^32 + 8 could otherwise come out as 8.
        if (value > INT32_MAX) {
            value = INT32_MAX;
        }
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}

void AudioEffect::processDoubleReplacing(double**, double**, VstInt32) {}

void AudioEffect::setParameter(VstInt32, float) {}

float AudioEffect::getParameter(VstInt32) { return 0.0f; }

// The effect takes the value before the host hears of it, so if the host's automate calls back,
// getParameter already answers the new value.
void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    setParameter(index, value);
    if (effectHost) {
        effectHost->automate(index, value);
    }
}

void AudioEffect::setProgramName(char*) {}

void AudioEffect::getProgramName(char* name) { host::writeHostText(name, "", 24); }

void AudioEffect::getParameterLabel(VstInt32, char* label) { host::writeHostText(label, "", 8); }

void AudioEffect::getParameterDisplay(VstInt32, char* text) { host::writeHostText(text, "", 8); }

void AudioEffect::getParameterName(VstInt32, char* text) { host::writeHostText(text, "", 8); }

VstInt32 AudioEffect::getChunk(void**, bool) { return 0; }

VstInt32 AudioEffect::setChunk(void*, VstInt32, bool) { return 0; }

// Without a host callback this answers 1 rather than callHost's 0.
VstInt32 AudioEffect::getMasterVersion() {
    if (audioMaster == nullptr) {
        return 1;
    }
    return static_cast<VstInt32>(callHost(audioMasterVersion));
}

VstInt32 AudioEffect::getCurrentUniqueId() {
    return static_cast<VstInt32>(callHost(audioMasterCurrentId));
}

// Idle goes to the EffectHost, not to the VST 2.4 callback, so it reaches the host of whichever
// format supplied one.
void AudioEffect::masterIdle() {
    if (effectHost) {
        effectHost->idle();
    }
}

// Every formatter writes at most maxLen characters and a terminator; a negative maxLen names no
// room at all, and nothing is written.
void AudioEffect::dB2string(float value, char* text, VstInt32 maxLen) {
    if (text == nullptr || maxLen < 0) {
        return;
    }
    // Zero and negative levels have no logarithm and show as -oo. Otherwise an amplitude of 0.5
    // gives 20 × log10(0.5), about -6.02.
    if (value <= 0.0f) {
        host::writeHostText(text, "-oo", static_cast<std::size_t>(maxLen));
        return;
    }
    float2string(static_cast<float>(20.0 * std::log10(value)), text, maxLen);
}

void AudioEffect::Hz2string(float samples, char* text, VstInt32 maxLen) {
    // The text is the frequency whose period is that many samples: at 44100 Hz, 441 samples give
    // 100. Zero samples show 0 instead of dividing by zero.
    const float rate = getSampleRate();
    if (samples == 0.0f) {
        float2string(0.0f, text, maxLen);
        return;
    }
    float2string(rate / samples, text, maxLen);
}

void AudioEffect::ms2string(float samples, char* text, VstInt32 maxLen) {
    // At 44100 Hz, 4410 samples give 4410 × 1000 / 44100 = 100 ms.
    float2string(static_cast<float>(samples * 1000.0 / getSampleRate()), text, maxLen);
}

void AudioEffect::float2string(float value, char* text, VstInt32 maxLen) {
    if (text != nullptr && maxLen >= 0) {
        host::formatFloatText(value, text, static_cast<std::size_t>(maxLen));
    }
}

void AudioEffect::int2string(VstInt32 value, char* text, VstInt32 maxLen) {
    if (text == nullptr || maxLen < 0) {
        return;
    }
    // 16 bytes hold the longest 32-bit value, -2147483648, together with its terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    host::writeHostText(text, digits, static_cast<std::size_t>(maxLen));
}

void AudioEffect::process(float**, float**, VstInt32) {}

bool AudioEffect::isInputConnected(VstInt32) { return true; }

bool AudioEffect::isOutputConnected(VstInt32) { return true; }
