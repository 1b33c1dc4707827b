// The parameter, state, audio-port and latency extensions of PluginInstance.
#include "plugin/clap/PluginInstance.h"
#include "plugin/clap/StateStream.h"

#include <cstdio>

namespace clap {

// The extension records are static and shared by every instance; each entry finds its instance
// through from.
const clap_plugin_params PluginInstance::params{
    &PluginInstance::paramsCount,     &PluginInstance::paramsInfo,
    &PluginInstance::paramsValue,     &PluginInstance::paramsValueText,
    &PluginInstance::paramsTextValue, &PluginInstance::paramsFlush};
const clap_plugin_state PluginInstance::state{&PluginInstance::stateSave,
                                              &PluginInstance::stateLoad};
const clap_plugin_audio_ports PluginInstance::audioPorts{&PluginInstance::portsCount,
                                                         &PluginInstance::portsGet};
const clap_plugin_latency PluginInstance::latency{&PluginInstance::latencyGet};

uint32_t CLAP_CALL PluginInstance::paramsCount(const clap_plugin* plugin) {
    // The count is given for any instance from recognises, initialised or not.
    return from(plugin) != nullptr ? kParamCount : 0;
}

bool CLAP_CALL PluginInstance::paramsInfo(const clap_plugin* plugin, uint32_t index,
                                          clap_param_info* info) {
    PluginInstance* self = from(plugin);
    return self != nullptr && self->initialised && info != nullptr && describeParam(index, *info);
}

bool CLAP_CALL PluginInstance::paramsValue(const clap_plugin* plugin, clap_id id, double* value) {
    PluginInstance* self = from(plugin);
    if (self == nullptr || !self->initialised || value == nullptr || !validParam(id)) return false;
    *value = plainFromStored(id, self->effect->parameter(static_cast<int32_t>(id)));
    return true;
}

bool CLAP_CALL PluginInstance::paramsValueText(const clap_plugin* plugin, clap_id id, double value,
                                               char* text, uint32_t capacity) {
    // Text conversion uses only the table, so it does not need the instance to be initialised.
    return from(plugin) != nullptr && valueText(id, value, text, capacity);
}

bool CLAP_CALL PluginInstance::paramsTextValue(const clap_plugin* plugin, clap_id id,
                                               const char* text, double* value) {
    return from(plugin) != nullptr && value != nullptr && textValue(id, text, *value);
}

// A flush goes through processBlock with frames_count left at 0: every run is empty, so the null
// channels are never read, while the events are applied and the editor's waiting changes are
// handed out.
void CLAP_CALL PluginInstance::paramsFlush(const clap_plugin* plugin, const clap_input_events* in,
                                           const clap_output_events* out) {
    PluginInstance* self = from(plugin);
    if (self == nullptr || !self->initialised) return;
    clap_process eventsOnly{};
    eventsOnly.in_events = in;
    eventsOnly.out_events = out;
    float* none[2] = {nullptr, nullptr};
    self->processBlock(eventsOnly, none, none);
}

bool CLAP_CALL PluginInstance::stateSave(const clap_plugin* plugin, const clap_ostream* stream) {
    PluginInstance* self = from(plugin);
    if (self == nullptr || !self->initialised || !self->hostLink.onMainThread()) return false;
    std::size_t size = 0;
    // The effect's own bytes; false when it gives none or writeWhole fails.
    const uint8_t* bytes = self->effect->state(size);
    return bytes != nullptr && writeWhole(stream, bytes, size);
}

bool CLAP_CALL PluginInstance::stateLoad(const clap_plugin* plugin, const clap_istream* stream) {
    PluginInstance* self = from(plugin);
    if (self == nullptr || !self->initialised || !self->hostLink.onMainThread()) return false;
    // The stream is read into a buffer on the stack and checked by isWholeState before the effect
    // sees it; a failed read or check leaves the effect as it was.
    uint8_t bytes[kMaxStateBytes + 1];
    const std::optional<std::size_t> size = readWhole(stream, bytes);
    if (!size || !isWholeState(bytes, *size)) return false;
    self->effect->loadState(bytes, *size);
    // The values changed without host events, so the host is told to read them again.
    self->hostLink.rescanValues();
    return true;
}

// One stereo port in each direction.
uint32_t CLAP_CALL PluginInstance::portsCount(const clap_plugin* plugin, bool) {
    return from(plugin) != nullptr ? 1 : 0;
}

bool CLAP_CALL PluginInstance::portsGet(const clap_plugin* plugin, uint32_t index, bool isInput,
                                        clap_audio_port_info* info) {
    if (from(plugin) == nullptr || index != 0 || info == nullptr) return false;
    *info = {};
    info->id = 0;
    std::snprintf(info->name, sizeof info->name, "%s", isInput ? "Stereo In" : "Stereo Out");
    // 64-bit support matches the data64 path in process; a common sample size lets process use one
    // width for both sides.
    info->flags = kClapAudioPortIsMain | kClapAudioPortSupports64Bits |
                  kClapAudioPortRequiresCommonSampleSize;
    info->channel_count = 2;
    info->port_type = kClapPortStereo;
    info->in_place_pair = 0; // the port of the same id on the other side
    return true;
}

// The meter adds no delay to the audio.
uint32_t CLAP_CALL PluginInstance::latencyGet(const clap_plugin*) {
    return 0;
}

} // namespace clap
