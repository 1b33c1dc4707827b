// The DSP module's one export: the descriptor of the plug-in, whose functions hand every call to
// a MeterPlugin.
#include "plugin/lv2/MeterPlugin.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

namespace {

using lv2plugin::MeterPlugin;

MeterPlugin* plugin(LV2_Handle handle) { return static_cast<MeterPlugin*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
    // release hands ownership to the host's handle, and cleanup deletes it. A null from create
    // becomes a null handle, which tells the host that instantiation failed.
    return MeterPlugin::create(sampleRate, features).release();
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    plugin(handle)->connectPort(port, data);
}

void activate(LV2_Handle handle) { plugin(handle)->activate(); }

void run(LV2_Handle handle, uint32_t frames) { plugin(handle)->run(frames); }

// Empty: nothing is passed on to the plug-in when the host deactivates.
void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle) { delete plugin(handle); }

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                      uint32_t, const LV2_Feature* const*) {
    // The flags and features the host passes are ignored; the state goes through the store
    // function alone.
    return plugin(handle)->save(store, state);
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle state, uint32_t, const LV2_Feature* const*) {
    return plugin(handle)->restore(retrieve, state);
}

const LV2_State_Interface kStateInterface = {save, restore};

// Only the state interface is offered. Any other URI, or a null one, gives null.
const void* extensionData(const char* uri) {
    if (uri != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0) {
        return &kStateInterface;
    }
    return nullptr;
}

const LV2_Descriptor kDescriptor = {lv2plugin::kPluginUri, instantiate, connectPort, activate,
                                    run, deactivate, cleanup, extensionData};

} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    // The module holds one plug-in. Index 0 is that plug-in, and any higher index tells the host
    // the list has ended.
    return index == 0 ? &kDescriptor : nullptr;
}
