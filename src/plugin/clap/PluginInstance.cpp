/*
 * Creates and runs one plug-in instance: create allocates it and gives the host its record, init
 * looks up the host's extensions and builds the effect and the editor glue, and activate and
 * startProcessing set the flags process checks. process cuts each block at the times of its
 * events, applies parameter changes between runs, then hands the editor's queued changes in
 * outgoing to the host. The instance is its own Listener: automation and gestures go into
 * outgoing, with a flush requested when not processing, and label edits mark the state dirty.
 * Every entry point finds the instance through from.
 */
#include "plugin/clap/PluginInstance.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string_view>

namespace clap {

namespace {
// The effect takes a signed 32-bit frame count: longer runs go in parts.
constexpr uint32_t kMaxRun = 1u << 30;

// The list ends with null, as CLAP's feature lists do.
const char* const kFeatures[] = {"analyzer", "audio-effect", "utility", "stereo", nullptr};
} // namespace

const clap_plugin_descriptor& PluginInstance::descriptor() {
    static const clap_plugin_descriptor d{
        kClapVersion,
        "com.marrowdyne.rv47t",
        "RV47-T VU Meter",
        "Marrowdyne",
        "",
        "",
        "",
        "1.2.1",
        "Stereo VU meter with true VU ballistics, peak LEDs and a peak-hold needle",
        kFeatures};
    return d;
}

const clap_plugin* PluginInstance::create(const clap_host* host) {
    // A host of an incompatible CLAP version gets no instance.
    if (host == nullptr || !clapVersionIsCompatible(host->clap_version)) return nullptr;
    auto* instance = new (std::nothrow) PluginInstance(host);
    // The host holds the address of record; from leads it back to the instance.
    return instance != nullptr ? &instance->record : nullptr;
}

PluginInstance::PluginInstance(const clap_host* host) : hostLink(host) {
    record = {&descriptor(),
              this,
              &init,
              &destroy,
              &activate,
              &deactivate,
              &startProcessing,
              &stopProcessing,
              &reset,
              &process,
              &getExtension,
              &onMainThread};
}

PluginInstance::~PluginInstance() {
    editor.reset(); // closes an editor still open while the effect is whole
    effect.reset();
}

// A record whose plugin_data does not lead back to that same record gives null, so a record this
// class did not build is refused.
PluginInstance* PluginInstance::from(const clap_plugin* plugin) {
    if (plugin == nullptr || plugin->plugin_data == nullptr) return nullptr;
    auto* self = static_cast<PluginInstance*>(plugin->plugin_data);
    return plugin == &self->record ? self : nullptr;
}

EditorGlue* PluginInstance::editorOnMainThread(const clap_plugin* plugin) {
    PluginInstance* self = from(plugin);
    if (self == nullptr || !self->initialised || !self->hostLink.onMainThread()) return nullptr;
    return self->editor.get();
}

bool CLAP_CALL PluginInstance::init(const clap_plugin* plugin) {
    PluginInstance* self = from(plugin);
    if (self == nullptr || self->initialised) return false;
    // The extensions are looked up before the thread test because the test uses the host's thread
    // check; without one, the test passes.
    self->hostLink.findExtensions();
    if (!self->hostLink.onMainThread()) return false;
    self->effect = EffectBridge::create(*self);
    if (!self->effect) return false;
    // If the editor glue cannot be made, initialised stays false and every entry that checks it
    // refuses; destroy still frees what was made.
    self->editor.reset(new (std::nothrow) EditorGlue(*self->effect, self->hostLink));
    if (!self->editor) return false;
    self->initialised = true;
    return true;
}

void CLAP_CALL PluginInstance::destroy(const clap_plugin* plugin) {
    // Destruction is never refused: a host that calls it on the wrong thread still ends the
    // instance rather than leaking it.
    delete from(plugin);
}

bool CLAP_CALL PluginInstance::activate(const clap_plugin* plugin, double rate, uint32_t,
                                        uint32_t maxFrames) {
    PluginInstance* self = from(plugin);
    // NaN fails rate > 0. The float test refuses rates the effect's float cannot hold: 1e39 is
    // finite as a double but infinite as a float.
    if (self == nullptr || !self->initialised || self->active || !self->hostLink.onMainThread() ||
        !(rate > 0.0) || !std::isfinite(rate) || !std::isfinite(static_cast<float>(rate)))
        return false;
    self->effect->setSampleRate(rate);
    self->effect->setBlockSize(maxFrames);
    self->active = true;
    return true;
}

void CLAP_CALL PluginInstance::deactivate(const clap_plugin* plugin) {
    PluginInstance* self = from(plugin);
    if (self == nullptr || !self->active || !self->hostLink.onMainThread()) return;
    // Deactivating also ends processing, so process refuses until startProcessing after the next
    // activate.
    self->processing = false;
    self->active = false;
}

bool CLAP_CALL PluginInstance::startProcessing(const clap_plugin* plugin) {
    PluginInstance* self = from(plugin);
    // Processing starts only on an active instance and only once.
    if (self == nullptr || !self->active || self->processing) return false;
    self->processing = true;
    return true;
}

void CLAP_CALL PluginInstance::stopProcessing(const clap_plugin* plugin) {
    if (PluginInstance* self = from(plugin)) self->processing = false;
}

// The meter keeps no state that a reset would clear: its needles follow the audio.
void CLAP_CALL PluginInstance::reset(const clap_plugin*) {}

void CLAP_CALL PluginInstance::onMainThread(const clap_plugin*) {}

// Only recognised instances answer; the descriptor watch is offered off Windows only.
const void* CLAP_CALL PluginInstance::getExtension(const clap_plugin* plugin, const char* id) {
    if (from(plugin) == nullptr || id == nullptr) return nullptr;
    const std::string_view name(id);
    if (name == kClapExtParams) return &params;
    if (name == kClapExtState) return &state;
    if (name == kClapExtAudioPorts) return &audioPorts;
    if (name == kClapExtLatency) return &latency;
    if (name == kClapExtGui) return &EditorGlue::gui;
    if (name == kClapExtTimerSupport) return &EditorGlue::timerSupport;
#if !defined(_WIN32)
    if (name == kClapExtPosixFdSupport) return &EditorGlue::fdSupport;
#endif
    return nullptr;
}

void PluginInstance::applyEvent(const clap_event_header* event) {
    // Only core parameter values whose size holds a whole clap_event_param_value are applied;
    // other events are ignored.
    if (event == nullptr || event->space_id != kClapCoreEventSpace ||
        event->type != kClapEventParamValue || event->size < sizeof(clap_event_param_value))
        return;
    const auto& change = *reinterpret_cast<const clap_event_param_value*>(event);
    float stored = 0.0f;
    if (!storedFromPlain(change.param_id, change.value, stored)) return;
    // A switch set to the position it is in keeps its stored value: hosts send every value
    // again after restoring a project, and the state must stay the bytes it was (0.625 is the
    // default Headroom, in the position that the editor would store as 2/3).
    const auto index = static_cast<int32_t>(change.param_id);
    if (plainFromStored(change.param_id, effect->parameter(index)) ==
        plainFromStored(change.param_id, stored))
        return;
    effect->setParameter(index, stored);
}

template <typename Sample>
clap_process_status PluginInstance::processBlock(const clap_process& p, Sample** inputs,
                                                 Sample** outputs) {
    const clap_input_events* in = p.in_events;
    // A list that is absent or lacks size or get counts as empty.
    const uint32_t count =
        in != nullptr && in->size != nullptr && in->get != nullptr ? in->size(in) : 0;
    const uint32_t frames = p.frames_count;
    uint32_t done = 0;
    // Each event takes effect at its frame: the frames before it are processed first.
    for (uint32_t i = 0; i <= count; ++i) {
        const clap_event_header* event = i < count ? in->get(in, i) : nullptr;
        const uint32_t until =
            i < count ? std::clamp(event != nullptr ? event->time : done, done, frames) : frames;
        while (done < until) {
            // Runs longer than kMaxRun go to the effect in parts.
            const uint32_t run = std::min(until - done, kMaxRun);
            Sample* runIn[2] = {inputs[0] + done, inputs[1] + done};
            Sample* runOut[2] = {outputs[0] + done, outputs[1] + done};
            effect->process(runIn, runOut, static_cast<int32_t>(run));
            done += run;
        }
        applyEvent(event);
    }
    // The editor's waiting changes go to the host at the block's first frame.
    outgoing.sendTo(p.out_events, 0);
    return kClapProcessContinue;
}

clap_process_status CLAP_CALL PluginInstance::process(const clap_plugin* plugin,
                                                      const clap_process* p) {
    PluginInstance* self = from(plugin);
    // A process call outside startProcessing and stopProcessing is refused.
    if (self == nullptr || p == nullptr || !self->processing.load(std::memory_order_relaxed))
        return kClapProcessError;
    const clap_audio_buffer* in = p->audio_inputs_count > 0 ? p->audio_inputs : nullptr;
    clap_audio_buffer* out = p->audio_outputs_count > 0 ? p->audio_outputs : nullptr;
    const auto stereo = [](auto** channels) {
        return channels != nullptr && channels[0] != nullptr && channels[1] != nullptr;
    };
    // 64-bit buffers are used when both sides have them, 32-bit otherwise; the output is marked as
    // not constant.
    if (in != nullptr && out != nullptr && in->channel_count >= 2 && out->channel_count >= 2) {
        if (stereo(in->data64) && stereo(out->data64)) {
            out->constant_mask = 0;
            return self->processBlock(*p, in->data64, out->data64);
        }
        if (stereo(in->data32) && stereo(out->data32)) {
            out->constant_mask = 0;
            return self->processBlock(*p, in->data32, out->data32);
        }
    }
    // No audio to pass: the events still count, the frames are refused.
    clap_process eventsOnly = *p;
    eventsOnly.frames_count = 0;
    float* none[2] = {nullptr, nullptr};
    self->processBlock(eventsOnly, none, none);
    return p->frames_count == 0 ? kClapProcessContinue : kClapProcessError;
}

void PluginInstance::send(uint16_t type, int32_t index, double value) {
    // An index outside the table is dropped; when the ring is full, add's false is ignored and the
    // change is lost.
    if (!validParam(static_cast<clap_id>(index))) return;
    outgoing.add({type, static_cast<clap_id>(index), value});
    // While processing, the next block takes the change to the host.
    if (!processing) hostLink.requestFlush();
}

void PluginInstance::automated(int32_t index, float value) {
    // The stored value is sent as its position, the plain value hosts use.
    if (validParam(static_cast<clap_id>(index)))
        send(kClapEventParamValue, index, plainFromStored(static_cast<clap_id>(index), value));
}

void PluginInstance::editBegun(int32_t index) {
    send(kClapEventParamGestureBegin, index, 0.0);
}

void PluginInstance::editEnded(int32_t index) {
    send(kClapEventParamGestureEnd, index, 0.0);
}

void PluginInstance::labelEdited() {
    hostLink.markDirty();
}

bool PluginInstance::resizeRequested(int32_t width, int32_t height) {
    // A size of zero or less is refused before the host is asked.
    return width > 0 && height > 0 &&
           hostLink.requestResize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

} // namespace clap
