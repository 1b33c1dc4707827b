/*
 * Extends the base dispatcher with the VST 2.x opcodes: each known opcode becomes a call to a
 * virtual operation or a fixed answer, and every other opcode falls through to
 * AudioEffect::dispatcher. Host queries go out through callHost, and each answer is narrowed or
 * reinterpreted as its opcode needs. Edit gestures and the host's vendor name go through the
 * EffectHost instead. Speaker arrangements are allocated and freed in pairs: allocateArrangement
 * first frees whatever its pointer held, so that pointer must be null or one it made.
 */
#include "host/AudioEffectX.h"

#include "host/AEffEditor.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// The modifier byte of a key event comes in as a float; anything that is not a number in range
// counts as no modifier.
unsigned char modifierByte(float opt) {
    // The negated compare also rejects NaN. Both bounds are powers of two that float holds
    // exactly, so the cast below stays within 32 bits, and 258.0 keeps only its low byte, 2.
    if (!(opt > -2147483648.0f && opt < 2147483648.0f)) {
        return 0;
    }
    return static_cast<unsigned char>(static_cast<VstInt32>(opt) & 0xFF);
}

} // namespace

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
    switch (opcode) {
    case effProcessEvents:
        return processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    // Text-to-parameter and indexed program names are not handled and answer 0.
    case effString2Parameter:
        return 0;
    case effGetProgramNameIndexed:
        return 0;
    case effGetInputProperties:
        return getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effOfflineNotify:
    case effOfflinePrepare:
    case effOfflineRun:
    case effProcessVarIo:
        return 0;
    case effSetSpeakerArrangement:
        // value carries the input arrangement's address as an integer and ptr the output's. The
        // default refuses every arrangement.
        return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr))
                   ? 1
                   : 0;
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        // The name queries need a buffer: with a null ptr the subclass is not asked and the answer
        // is 0.
        return (ptr != nullptr && getEffectName(static_cast<char*>(ptr))) ? 1 : 0;
    case effGetVendorString:
        return (ptr != nullptr && getVendorString(static_cast<char*>(ptr))) ? 1 : 0;
    case effGetProductString:
        return (ptr != nullptr && getProductString(static_cast<char*>(ptr))) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return canDo(static_cast<char*>(ptr));
    case effGetTailSize:
        return getGetTailSize();
    case effGetParameterProperties:
        return 0;
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    // Key events arrive packed: index is the character, the low byte of value is the virtual key
    // and opt is the modifier. The answer is 1 only when the editor used the key.
    case effEditKeyUp: {
        if (!editor) {
            return 0;
        }
        VstKeyCode key{};
        key.character = index;
        key.virt = static_cast<unsigned char>(value & 0xFF);
        key.modifier = modifierByte(opt);
        const bool used = opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        return used ? 1 : 0;
    }
    case effSetEditKnobMode:
        return (editor && editor->setKnobMode(static_cast<VstInt32>(value))) ? 1 : 0;
    case effGetMidiProgramName:
    case effGetMidiProgramCategory:
    case effHasMidiProgramsChanged:
    case effGetMidiKeyName:
        return 0;
    case effGetCurrentMidiProgram:
        // -1 rather than 0, since 0 would name program 0.
        return -1;
    case effBeginSetProgram:
    case effEndSetProgram:
        return 0;
    case effGetSpeakerArrangement:
        // Both pointers come back null from the default, and this opcode answers 0 whatever the
        // overriding function returns.
        getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                              static_cast<VstSpeakerArrangement**>(ptr));
        return 0;
    case effShellGetNextPlugin:
        return 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effSetTotalSampleToProcess:
        return setTotalSampleToProcess(value);
    case effSetPanLaw:
    case effBeginLoadBank:
    case effBeginLoadProgram:
    case effSetProcessPrecision:
        return 0;
    case effGetNumMidiInputChannels:
        return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
        return getNumMidiOutputChannels();
    default:
        // Every opcode not listed above, the basic ones included, goes to the base dispatcher.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

void AudioEffectX::resume() {
    // A writable array because canDo takes a non-const char*.
    static char midiFeature[] = "receiveVstMidiEvent";
    // Events are requested when the record carries the synth flag or the effect answers canDo with
    // exactly 1.
    if ((cEffect.flags & effFlagsIsSynth) != 0 || canDo(midiFeature) == 1) {
        wantEvents(1);
    }
}

// Gestures go through the EffectHost; without one the answer is false and nothing is sent.
bool AudioEffectX::beginEdit(VstInt32 index) { return effectHost && effectHost->beginEdit(index); }

bool AudioEffectX::endEdit(VstInt32 index) { return effectHost && effectHost->endEdit(index); }

bool AudioEffectX::ioChanged() { return callHost(audioMasterIOChanged) != 0; }

double AudioEffectX::updateSampleRate() {
    // The host answers the rate as an integer, and only a positive answer replaces the stored
    // rate. So the 0 from a missing callback keeps the current rate, and the return is always the
    // rate now stored; an answer of 48000 stores 48000.0.
    const VstIntPtr rate = callHost(audioMasterGetSampleRate);
    if (rate > 0) {
        setSampleRate(static_cast<float>(rate));
    }
    return getSampleRate();
}

VstInt32 AudioEffectX::updateBlockSize() {
    // Same rule as the rate: only a positive size replaces the stored one.
    const VstIntPtr size = callHost(audioMasterGetBlockSize);
    if (size > 0) {
        setBlockSize(static_cast<VstInt32>(size));
    }
    return getBlockSize();
}

VstInt32 AudioEffectX::getInputLatency() {
    return static_cast<VstInt32>(callHost(audioMasterGetInputLatency));
}

VstInt32 AudioEffectX::getOutputLatency() {
    return static_cast<VstInt32>(callHost(audioMasterGetOutputLatency));
}

bool AudioEffectX::setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) {
    return false;
}

bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** input,
                                         VstSpeakerArrangement** output) {
    if (input != nullptr) {
        *input = nullptr;
    }
    if (output != nullptr) {
        *output = nullptr;
    }
    return false;
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
    // filter goes to the host as the value, and the answer is reinterpreted as an address, which
    // is null without a callback.
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

VstInt32 AudioEffectX::getCurrentProcessLevel() {
    return static_cast<VstInt32>(callHost(audioMasterGetCurrentProcessLevel));
}

VstInt32 AudioEffectX::getAutomationState() {
    return static_cast<VstInt32>(callHost(audioMasterGetAutomationState));
}

bool AudioEffectX::getHostVendorString(char* text) {
    // The buffer is emptied first, so a false answer still leaves valid empty text.
    if (text != nullptr) {
        text[0] = '\0';
    }
    // The vendor name comes from the EffectHost, whereas the product name below comes from the VST
    // 2.4 callback.
    return effectHost && effectHost->getVendorString(text);
}

bool AudioEffectX::getHostProductString(char* text) {
    if (text != nullptr) {
        text[0] = '\0';
    }
    return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

VstInt32 AudioEffectX::getHostVendorVersion() {
    return static_cast<VstInt32>(callHost(audioMasterGetVendorVersion));
}

VstIntPtr AudioEffectX::hostVendorSpecific(VstInt32 arg1, VstIntPtr arg2, void* ptr, float opt) {
    return callHost(audioMasterVendorSpecific, arg1, arg2, ptr, opt);
}

VstInt32 AudioEffectX::canHostDo(char* text) {
    return callHost(audioMasterCanDo, 0, 0, text) != 0 ? 1 : 0;
}

VstInt32 AudioEffectX::getHostLanguage() {
    return static_cast<VstInt32>(callHost(audioMasterGetLanguage));
}

void* AudioEffectX::getDirectory() {
    return reinterpret_cast<void*>(callHost(audioMasterGetDirectory));
}

VstInt32 AudioEffectX::getPlugCategory() {
    // Without an override, the synth flag alone picks the category.
    return (cEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::allocateArrangement(VstSpeakerArrangement** arrangement, VstInt32 channels) {
    // At most 8 channels are allowed. The old arrangement is freed before the new one is made, so
    // *arrangement must be null or one made here.
    if (arrangement == nullptr || channels < 0 || channels > 8) {
        return false;
    }
    deallocateArrangement(arrangement);
    auto* made = new (std::nothrow) VstSpeakerArrangement{};
    if (made == nullptr) {
        return false;
    }
    made->numChannels = channels;
    // 0, 1 and 2 channels get the empty, mono and stereo types; 3 to 8 keep their channel count
    // but get the empty type.
    made->type = channels == 0   ? kSpeakerArrEmpty
                 : channels == 1 ? kSpeakerArrMono
                 : channels == 2 ? kSpeakerArrStereo
                                 : kSpeakerArrEmpty;
    *arrangement = made;
    return true;
}

bool AudioEffectX::deallocateArrangement(VstSpeakerArrangement** arrangement) {
    if (arrangement == nullptr) {
        return false;
    }
    // Deleting null does nothing, so an empty pointer is accepted, and nulling it afterwards keeps
    // a second call from freeing it again.
    delete *arrangement;
    *arrangement = nullptr;
    return true;
}

bool AudioEffectX::copySpeaker(VstSpeakerProperties* to, VstSpeakerProperties* from) {
    if (to == nullptr || from == nullptr) {
        return false;
    }
    // A byte copy of the whole speaker record.
    std::memcpy(to, from, sizeof(VstSpeakerProperties));
    return true;
}

bool AudioEffectX::matchArrangement(VstSpeakerArrangement** to, VstSpeakerArrangement* from) {
    // The copy takes the source's channel count, so it fails for a source above 8 channels. The
    // type allocateArrangement chose is then replaced by the source's.
    if (from == nullptr || !allocateArrangement(to, from->numChannels)) {
        return false;
    }
    (*to)->type = from->type;
    for (VstInt32 i = 0; i < from->numChannels; ++i) {
        copySpeaker(&(*to)->speakers[i], &from->speakers[i]);
    }
    return true;
}

void AudioEffectX::wantEvents(VstInt32 filter) { callHost(audioMasterWantMidi, 0, filter); }
