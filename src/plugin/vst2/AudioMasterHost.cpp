/*
 * Each host service is one audioMaster call carrying the effect's record, and call answers 0 when
 * there is no callback.
 */
#include "plugin/vst2/AudioMasterHost.h"

namespace vst2 {

VstIntPtr AudioMasterHost::call(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
    return callback != nullptr ? callback(record, opcode, index, value, ptr, opt) : 0;
}

void AudioMasterHost::automate(int32_t index, float value) {
    call(audioMasterAutomate, index, 0, nullptr, value);
}

bool AudioMasterHost::beginEdit(int32_t index) {
    return call(audioMasterBeginEdit, index) != 0;
}

bool AudioMasterHost::endEdit(int32_t index) {
    return call(audioMasterEndEdit, index) != 0;
}

bool AudioMasterHost::resizeWindow(int32_t width, int32_t height) {
    // The canDo string goes through a non-const void pointer, hence a writable local array rather
    // than a literal.
    char capability[] = "sizeWindow";
    // && stops early: the size request is sent only when the host claims the capability.
    return call(audioMasterCanDo, 0, 0, capability) != 0 &&
           call(audioMasterSizeWindow, width, height) != 0;
}

bool AudioMasterHost::getVendorString(char* text) {
    if (text != nullptr) {
        // Leaves an empty string when the host writes nothing into the buffer.
        text[0] = '\0';
    }
    return call(audioMasterGetVendorString, 0, 0, text) != 0;
}

void AudioMasterHost::idle() {
    call(audioMasterIdle);
}

} // namespace vst2
