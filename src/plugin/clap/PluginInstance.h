// One instance of the meter as a CLAP plug-in: the plug-in record the host holds, its lifecycle
// (init, activate, start and stop processing, destroy), processing with sample-accurate
// parameter events, the parameter, state, audio-port and latency extensions, and the editor's
// changes on their way to the host. Everything the meter does is the effect's (EffectBridge);
// this class only translates.
//
// Threads, as the interface gives them: init, destroy, activate, deactivate, the parameter
// queries, state and the editor on the host's main thread; start, stop, reset and process on its
// audio thread; flush on the audio thread while active and the main thread otherwise. A call
// that changes the instance refuses to act when the host's thread check says it came on another
// thread, and calls out of order (process before start, activate twice) answer false or an error.
#pragma once

#include "plugin/clap/ClapAbi.h"
#include "plugin/clap/EditorGlue.h"
#include "plugin/clap/EffectBridge.h"
#include "plugin/clap/HostLink.h"
#include "plugin/clap/OutgoingEvents.h"
#include "plugin/clap/ParamTable.h"

#include <atomic>
#include <memory>

namespace clap {

class PluginInstance final : EffectBridge::Listener {
public:
    static const clap_plugin_descriptor& descriptor();
    // A new instance for this host (nothing of the host is used yet), or null.
    static const clap_plugin* create(const clap_host* host);
    // The instance's editor for a main-thread call: null for a record that is not an
    // initialised instance of ours, or when the host says the call came on another thread.
    static EditorGlue* editorOnMainThread(const clap_plugin* plugin);

private:
    explicit PluginInstance(const clap_host* host);
    ~PluginInstance();
    static PluginInstance* from(const clap_plugin* plugin);

    // clap_plugin
    static bool CLAP_CALL init(const clap_plugin* plugin);
    static void CLAP_CALL destroy(const clap_plugin* plugin);
    static bool CLAP_CALL activate(const clap_plugin* plugin, double rate, uint32_t minFrames,
                                   uint32_t maxFrames);
    static void CLAP_CALL deactivate(const clap_plugin* plugin);
    static bool CLAP_CALL startProcessing(const clap_plugin* plugin);
    static void CLAP_CALL stopProcessing(const clap_plugin* plugin);
    static void CLAP_CALL reset(const clap_plugin* plugin);
    static clap_process_status CLAP_CALL process(const clap_plugin* plugin,
                                                 const clap_process* process);
    static const void* CLAP_CALL getExtension(const clap_plugin* plugin, const char* id);
    static void CLAP_CALL onMainThread(const clap_plugin* plugin);

    // Extensions (PluginExtensions.cpp)
    static const clap_plugin_params params;
    static const clap_plugin_state state;
    static const clap_plugin_audio_ports audioPorts;
    static const clap_plugin_latency latency;
    static uint32_t CLAP_CALL paramsCount(const clap_plugin* plugin);
    static bool CLAP_CALL paramsInfo(const clap_plugin* plugin, uint32_t index,
                                     clap_param_info* info);
    static bool CLAP_CALL paramsValue(const clap_plugin* plugin, clap_id id, double* value);
    static bool CLAP_CALL paramsValueText(const clap_plugin* plugin, clap_id id, double value,
                                          char* text, uint32_t capacity);
    static bool CLAP_CALL paramsTextValue(const clap_plugin* plugin, clap_id id, const char* text,
                                          double* value);
    static void CLAP_CALL paramsFlush(const clap_plugin* plugin, const clap_input_events* in,
                                      const clap_output_events* out);
    static bool CLAP_CALL stateSave(const clap_plugin* plugin, const clap_ostream* stream);
    static bool CLAP_CALL stateLoad(const clap_plugin* plugin, const clap_istream* stream);
    static uint32_t CLAP_CALL portsCount(const clap_plugin* plugin, bool isInput);
    static bool CLAP_CALL portsGet(const clap_plugin* plugin, uint32_t index, bool isInput,
                                   clap_audio_port_info* info);
    static uint32_t CLAP_CALL latencyGet(const clap_plugin* plugin);

    // The host's parameter event, applied to the effect; other events are not ours.
    void applyEvent(const clap_event_header* event);
    template <typename Sample>
    clap_process_status processBlock(const clap_process& process, Sample** inputs,
                                     Sample** outputs);

    // EffectBridge::Listener: the editor's requests, on the main thread.
    void automated(int32_t index, float value) override;
    void editBegun(int32_t index) override;
    void editEnded(int32_t index) override;
    void labelEdited() override;
    bool canResize() override { return hostLink.canResize(); }
    bool resizeRequested(int32_t width, int32_t height) override;
    const char* hostVendor() override { return hostLink.vendor(); }
    void send(uint16_t type, int32_t index, double value);

    clap_plugin record;
    HostLink hostLink;
    std::unique_ptr<EffectBridge> effect;
    std::unique_ptr<EditorGlue> editor;
    OutgoingEvents outgoing;
    bool initialised = false;
    std::atomic<bool> active{false};
    std::atomic<bool> processing{false};
};

} // namespace clap
