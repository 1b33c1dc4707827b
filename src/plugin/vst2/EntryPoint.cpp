#include "plugin/vst2/EntryPoint.h"

#include "host/AudioEffect.h"
#include "plugin/vst2/AudioMasterHost.h"
#include "plugin/vst2/RecordEntries.h"

#include <memory>
#include <new>

namespace vst2 {

AEffect* createEffectRecord(audioMasterCallback host, EffectFactory factory) {
    if (factory == nullptr) {
        return nullptr;
    }
    // Without a host callback the version query answers 1, as every host wrapper does.
    if (host != nullptr && host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    std::unique_ptr<AudioEffect> effect(factory(host));
    if (!effect) {
        return nullptr;
    }
    AEffect* record = effect->getAeffect();
    std::unique_ptr<EffectHost> link(new (std::nothrow) AudioMasterHost(host, record));
    if (!link) {
        return nullptr;
    }
    effect->setHost(std::move(link));
    installRecordEntries(*record);
    effect.release(); // the record owns it now: effClose deletes it
    return record;
}

} // namespace vst2
