// One CLAP plug-in instance driven by our host: created through the module's factory with a host
// record of its own, initialised, and reached through typed wrappers that keep the interface's
// rules: the main-thread calls on the thread that made the instance, the audio-thread calls
// inside an audio-thread scope, activation before processing. Destruction stops processing,
// closes the editor, deactivates and destroys the plug-in, in that order.
#pragma once

#include "clap/ClapEvents.h"
#include "clap/ClapHost.h"
#include "clap/ClapLibrary.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuhost {

// The channels of the one input and the one output port a block carries (0: no such port).
struct ClapChannels {
    uint32_t inputs = 2;
    uint32_t outputs = 2;
};

class ClapInstance {
public:
    // Creates and initialises the plug-in with this id; throws Error when the factory answers
    // none or its init fails. The library must outlive the instance.
    static std::unique_ptr<ClapInstance> create(const ClapLibrary& library, const std::string& id,
                                                ClapHostOffer offer = ClapHostOffer());
    ~ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    const clap_plugin& plugin() const { return *plugin_; }
    ClapHost& host() { return *host_; }
    const ClapHost& host() const { return *host_; }

    // The plug-in's extensions (null where it offers none).
    const clap_plugin_params* params() const { return params_; }
    const clap_plugin_state* state() const { return state_; }
    const clap_plugin_audio_ports* audioPorts() const { return audioPorts_; }
    const clap_plugin_gui* gui() const { return gui_; }
    const clap_plugin_latency* latency() const { return latency_; }
    const clap_plugin_timer_support* timerSupport() const { return timerSupport_; }
    const clap_plugin_posix_fd_support* fdSupport() const { return fdSupport_; }

    // Lifecycle. start and stop run in an audio-thread scope on the calling thread.
    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    bool active() const { return active_; }
    bool processing() const { return processing_; }

    using Channels = ClapChannels;
    // One block, stereo in and out unless told otherwise (the same buffers when in-place), in an
    // audio-thread scope.
    clap_process_status process(float* const* inputs, float* const* outputs, uint32_t frames,
                                const InputEvents* in = nullptr, OutputEvents* out = nullptr,
                                Channels channels = {});
    clap_process_status process(double* const* inputs, double* const* outputs, uint32_t frames,
                                const InputEvents* in = nullptr, OutputEvents* out = nullptr,
                                Channels channels = {});

    // Parameters.
    uint32_t paramCount() const;
    std::optional<clap_param_info> paramInfo(uint32_t index) const;
    std::optional<double> paramValue(clap_id id) const;
    std::optional<std::string> valueText(clap_id id, double value) const;
    std::optional<double> textValue(clap_id id, const std::string& text) const;
    // The id of the parameter with this name, or none.
    std::optional<clap_id> findParam(const std::string& name) const;
    // A flush on the thread the interface asks for: in an audio-thread scope while active.
    void flush(const InputEvents& in, OutputEvents& out);
    // Sets one parameter through a flush, as a host does outside processing.
    void setParam(clap_id id, double value);

    // State through memory streams of the given piece size (0: whole). save answers none when
    // the plug-in answered false.
    std::optional<std::vector<uint8_t>> saveState(std::size_t piece = 0) const;
    bool loadState(const std::vector<uint8_t>& bytes, std::size_t piece = 0);

    // The editor: create for the platform's embedded window system (createEditor alone, for a
    // host that asks the size first), then set_parent and show.
    bool createEditor();
    bool openEditor(clap_window window);
    void closeEditor();
    bool editorOpen() const { return editorParented_; }
    std::optional<std::pair<uint32_t, uint32_t>> editorSize() const;
    // The host's scale factor, given to the editor (created first when it is not yet).
    bool setEditorScale(double scale);
    // Each registered timer fires once (a host's timer loop, one tick).
    void fireTimers();
    // Waits up to timeoutMs for a registered descriptor to be ready and reports each that is.
    // Answers how many were reported.
    int dispatchFds(int timeoutMs);
    // The plug-in's on_main_thread, when it asked for one.
    void runCallbacks();

    // The window system this platform's editors embed in ("x11" or "win32").
    static const char* windowApi();

private:
    ClapInstance(std::unique_ptr<ClapHost> host, const clap_plugin* plugin);
    template <typename Sample>
    clap_process_status processBlock(Sample* const* inputs, Sample* const* outputs, uint32_t frames,
                                     const InputEvents* in, OutputEvents* out, Channels channels);
    template <typename Extension> const Extension* extension(const char* id) const;

    std::unique_ptr<ClapHost> host_; // outlives the plug-in
    const clap_plugin* plugin_;
    const clap_plugin_params* params_ = nullptr;
    const clap_plugin_state* state_ = nullptr;
    const clap_plugin_audio_ports* audioPorts_ = nullptr;
    const clap_plugin_gui* gui_ = nullptr;
    const clap_plugin_latency* latency_ = nullptr;
    const clap_plugin_timer_support* timerSupport_ = nullptr;
    const clap_plugin_posix_fd_support* fdSupport_ = nullptr;
    bool active_ = false;
    bool processing_ = false;
    bool editorCreated_ = false;
    bool editorParented_ = false;
    int64_t steadyTime_ = 0;
};

} // namespace vuhost
