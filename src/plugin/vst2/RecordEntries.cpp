/*
 * Each entry recovers the AudioEffect stored in the record's object field and forwards the call to
 * it; a null record or null object makes the entry do nothing and, where it returns a value,
 * answer 0. installRecordEntries fills the record's function pointers with these entries.
 */
#include "plugin/vst2/RecordEntries.h"

#include "host/AudioEffect.h"

namespace vst2 {
namespace {

AudioEffect* owner(AEffect* record) {
    return record != nullptr ? static_cast<AudioEffect*>(record->object) : nullptr;
}

VstIntPtr VSTCALLBACK dispatchEntry(AEffect* record, VstInt32 opcode, VstInt32 index,
                                    VstIntPtr value, void* ptr, float opt) {
    AudioEffect* effect = owner(record);
    if (effect == nullptr) {
        return 0;
    }
    // effClose still reaches the effect's own dispatcher first, so it can release what it holds
    // before being deleted.
    const VstIntPtr answer = effect->dispatcher(opcode, index, value, ptr, opt);
    if (opcode == effClose) {
        // The effect is deleted here, so the host must make no further call with this record; 1 is
        // answered whatever the dispatcher returned.
        delete effect;
        return 1;
    }
    return answer;
}

void VSTCALLBACK processEntry(AEffect* record, float** inputs, float** outputs,
                              VstInt32 sampleFrames) {
    if (AudioEffect* effect = owner(record)) {
        effect->process(inputs, outputs, sampleFrames);
    }
}

void VSTCALLBACK processReplacingEntry(AEffect* record, float** inputs, float** outputs,
                                       VstInt32 sampleFrames) {
    if (AudioEffect* effect = owner(record)) {
        effect->processReplacing(inputs, outputs, sampleFrames);
    }
}

void VSTCALLBACK processDoubleReplacingEntry(AEffect* record, double** inputs, double** outputs,
                                             VstInt32 sampleFrames) {
    if (AudioEffect* effect = owner(record)) {
        effect->processDoubleReplacing(inputs, outputs, sampleFrames);
    }
}

void VSTCALLBACK setParameterEntry(AEffect* record, VstInt32 index, float value) {
    if (AudioEffect* effect = owner(record)) {
        effect->setParameter(index, value);
    }
}

float VSTCALLBACK getParameterEntry(AEffect* record, VstInt32 index) {
    AudioEffect* effect = owner(record);
    // A record without an effect reads every parameter as 0.
    return effect != nullptr ? effect->getParameter(index) : 0.0f;
}

} // namespace

void installRecordEntries(AEffect& record) {
    record.dispatcher = dispatchEntry;
    record.process = processEntry;
    record.setParameter = setParameterEntry;
    record.getParameter = getParameterEntry;
    record.processReplacing = processReplacingEntry;
    record.processDoubleReplacing = processDoubleReplacingEntry;
}

} // namespace vst2
