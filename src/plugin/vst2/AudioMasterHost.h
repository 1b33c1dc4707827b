// The host's services for an effect loaded through VST 2.4: each call goes to the host's
// audioMaster callback with the effect's record. Without a callback nothing is called and every
// answer is false.
#pragma once

#include "host/EffectHost.h"
#include "host/VstAbi.h"

namespace vst2 {

class AudioMasterHost final : public EffectHost {
public:
    AudioMasterHost(audioMasterCallback callback, AEffect* record)
        : callback(callback), record(record) {}

    // audioMasterAutomate with the index and the value.
    void automate(int32_t index, float value) override;
    // audioMasterBeginEdit and audioMasterEndEdit with the index.
    bool beginEdit(int32_t index) override;
    bool endEdit(int32_t index) override;
    // audioMasterCanDo "sizeWindow", and when the host answers anything but 0,
    // audioMasterSizeWindow with the width as index and the height as value.
    bool resizeWindow(int32_t width, int32_t height) override;
    // audioMasterGetVendorString into `text`.
    bool getVendorString(char* text) override;
    // audioMasterIdle.
    void idle() override;

private:
    VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f);

    audioMasterCallback callback;
    AEffect* record;
};

} // namespace vst2
