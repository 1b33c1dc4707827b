/*
 * Drives one CLAP plug-in. create builds a ClapHost, asks the factory for the plug-in with that
 * host's record, checks the required functions and calls init; the constructor then fetches each
 * extension once. Lifecycle calls keep active_ and processing_ in step with what the plug-in
 * accepted, so deactivate stops processing first. Calls the interface gives to the audio thread
 * run inside a ClapHost::AudioThread scope so the host's thread check agrees. fireTimers,
 * dispatchFds and runCallbacks turn what the host recorded back into plug-in calls.
 */
#include "clap/ClapInstance.h"

#include "Error.h"
#include "clap/ClapStreams.h"

#include <cstring>

#if !defined(_WIN32)
#include <poll.h>
#endif

namespace vuhost {

namespace {
constexpr uint32_t kTextCapacity = 256;
// paramCount throws for any count above this.
constexpr uint32_t kMaxParams = 100000;
} // namespace

const char* ClapInstance::windowApi() {
    return kClapPlatformWindowApi;
}

std::unique_ptr<ClapInstance> ClapInstance::create(const ClapLibrary& library,
                                                   const std::string& id, ClapHost::Offer offer) {
    const clap_plugin_factory& factory = library.factory();
    // Made on the heap, so its record keeps its address when the pointer moves into the instance;
    // the plug-in holds that address for its whole life.
    auto host = std::make_unique<ClapHost>(offer);
    const clap_plugin* plugin = factory.create_plugin(&factory, host->record(), id.c_str());
    if (plugin == nullptr)
        throw Error(library.path() + ": the factory made no plug-in with the id \"" + id + "\"");
    if (plugin->init == nullptr || plugin->destroy == nullptr || plugin->process == nullptr ||
        plugin->get_extension == nullptr || plugin->activate == nullptr ||
        plugin->deactivate == nullptr || plugin->start_processing == nullptr ||
        plugin->stop_processing == nullptr)
        throw Error(library.path() + ": the plug-in record lacks a function");
    // Opened just before init, so host calls made during init are not flagged as too early, while
    // any made during create_plugin are.
    host->allowCalls();
    if (!plugin->init(plugin)) {
        // No ClapInstance exists yet to destroy the plug-in, so it is destroyed here.
        plugin->destroy(plugin);
        throw Error(library.path() + ": the plug-in refused to start (init failed)");
    }
    std::unique_ptr<ClapInstance> instance(new ClapInstance(std::move(host), plugin));
    return instance;
}

template <typename Extension> const Extension* ClapInstance::extension(const char* id) const {
    return static_cast<const Extension*>(plugin_->get_extension(plugin_, id));
}

ClapInstance::ClapInstance(std::unique_ptr<ClapHost> host, const clap_plugin* plugin)
    : host_(std::move(host)), plugin_(plugin) {
    // Queried once, after a successful init. A null pointer means the extension is absent, and the
    // wrappers below test for it.
    params_ = extension<clap_plugin_params>(kClapExtParams);
    state_ = extension<clap_plugin_state>(kClapExtState);
    audioPorts_ = extension<clap_plugin_audio_ports>(kClapExtAudioPorts);
    gui_ = extension<clap_plugin_gui>(kClapExtGui);
    latency_ = extension<clap_plugin_latency>(kClapExtLatency);
    timerSupport_ = extension<clap_plugin_timer_support>(kClapExtTimerSupport);
    fdSupport_ = extension<clap_plugin_posix_fd_support>(kClapExtPosixFdSupport);
}

ClapInstance::~ClapInstance() {
    // Each step runs only if its flag is set, so an instance that was never activated goes
    // straight to destroy.
    if (processing_) stopProcessing();
    if (editorCreated_) closeEditor();
    if (active_) deactivate();
    plugin_->destroy(plugin_);
}

bool ClapInstance::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames) {
    // Re-activating with new settings goes through deactivate, which also stops processing. A
    // refused activate leaves active_ false.
    if (active_) deactivate();
    active_ = plugin_->activate(plugin_, sampleRate, minFrames, maxFrames);
    return active_;
}

void ClapInstance::deactivate() {
    if (!active_) return;
    if (processing_) stopProcessing();
    plugin_->deactivate(plugin_);
    active_ = false;
}

bool ClapInstance::startProcessing() {
    if (!active_) return false;
    ClapHost::AudioThread scope(*host_);
    processing_ = plugin_->start_processing(plugin_);
    return processing_;
}

void ClapInstance::stopProcessing() {
    if (!processing_) return;
    ClapHost::AudioThread scope(*host_);
    plugin_->stop_processing(plugin_);
    processing_ = false;
}

template <typename Sample>
clap_process_status ClapInstance::processBlock(Sample* const* inputs, Sample* const* outputs,
                                               uint32_t frames, const InputEvents* in,
                                               OutputEvents* out, Channels channels) {
    // Empty lists only where the caller gives none: a host's own cost per block stays small.
    std::optional<InputEvents> noEvents;
    std::optional<OutputEvents> dropped;
    // Example: process(in, out, 512) with no lists builds an empty InputEvents and an OutputEvents
    // whose contents are discarded on return.
    if (in == nullptr) in = &noEvents.emplace();
    if (out == nullptr) out = &dropped.emplace();
    clap_audio_buffer input{};
    clap_audio_buffer output{};
    input.channel_count = channels.inputs;
    output.channel_count = channels.outputs;
    // The sample width picks the field: float fills data32, double fills data64, and the other
    // stays null from the zero initialisation.
    if constexpr (sizeof(Sample) == sizeof(float)) {
        input.data32 = const_cast<float**>(inputs);
        output.data32 = const_cast<float**>(outputs);
    } else {
        input.data64 = const_cast<double**>(inputs);
        output.data64 = const_cast<double**>(outputs);
    }
    clap_process process{};
    process.steady_time = steadyTime_;
    process.frames_count = frames;
    process.audio_inputs = &input;
    process.audio_outputs = &output;
    // A channel count of 0 removes that port from the block instead of passing a port with no
    // channels.
    process.audio_inputs_count = channels.inputs > 0 ? 1 : 0;
    process.audio_outputs_count = channels.outputs > 0 ? 1 : 0;
    process.in_events = in->list();
    process.out_events = out->list();
    ClapHost::AudioThread scope(*host_);
    const clap_process_status status = plugin_->process(plugin_, &process);
    // Advances by the block length whatever the status. After blocks of 512 and 256 frames, the
    // next block sees steady_time 768.
    steadyTime_ += frames;
    return status;
}

clap_process_status ClapInstance::process(float* const* inputs, float* const* outputs,
                                          uint32_t frames, const InputEvents* in,
                                          OutputEvents* out, Channels channels) {
    return processBlock(inputs, outputs, frames, in, out, channels);
}

clap_process_status ClapInstance::process(double* const* inputs, double* const* outputs,
                                          uint32_t frames, const InputEvents* in,
                                          OutputEvents* out, Channels channels) {
    return processBlock(inputs, outputs, frames, in, out, channels);
}

uint32_t ClapInstance::paramCount() const {
    if (params_ == nullptr || params_->count == nullptr) return 0;
    const uint32_t count = params_->count(plugin_);
    if (count > kMaxParams)
        throw Error("the plug-in counts " + std::to_string(count) + " parameters");
    return count;
}

std::optional<clap_param_info> ClapInstance::paramInfo(uint32_t index) const {
    clap_param_info info{};
    if (params_ == nullptr || !params_->get_info(plugin_, index, &info)) return std::nullopt;
    // A name that fills its buffer is cut at its end.
    info.name[kClapNameSize - 1] = '\0';
    // Both strings are forced to end inside their arrays, even when the plug-in filled them
    // completely.
    info.module[kClapPathSize - 1] = '\0';
    return info;
}

std::optional<double> ClapInstance::paramValue(clap_id id) const {
    double value = 0.0;
    if (params_ == nullptr || !params_->get_value(plugin_, id, &value)) return std::nullopt;
    return value;
}

std::optional<std::string> ClapInstance::valueText(clap_id id, double value) const {
    char text[kTextCapacity];
    // A non-zero fill lets memchr below tell whether the plug-in wrote a terminator anywhere in
    // the buffer.
    std::memset(text, 0x7F, sizeof text);
    if (params_ == nullptr || !params_->value_to_text(plugin_, id, value, text, sizeof text))
        return std::nullopt;
    // A text that fills all 256 bytes with no zero throws instead of being read past its end.
    if (std::memchr(text, '\0', sizeof text) == nullptr)
        throw Error("the plug-in wrote a value text without its terminating zero");
    return std::string(text);
}

std::optional<double> ClapInstance::textValue(clap_id id, const std::string& text) const {
    double value = 0.0;
    if (params_ == nullptr || !params_->text_to_value(plugin_, id, text.c_str(), &value))
        return std::nullopt;
    return value;
}

std::optional<clap_id> ClapInstance::findParam(const std::string& name) const {
    for (uint32_t i = 0, n = paramCount(); i < n; ++i) {
        const auto info = paramInfo(i);
        // The first match wins; parameters whose info the plug-in refuses are skipped.
        if (info && name == info->name) return info->id;
    }
    return std::nullopt;
}

void ClapInstance::flush(const InputEvents& in, OutputEvents& out) {
    if (params_ == nullptr) return;
    // While active, a flush counts as an audio-thread call. While inactive, it runs plainly on the
    // calling thread, which the host judges as main or not.
    if (active_) {
        ClapHost::AudioThread scope(*host_);
        params_->flush(plugin_, in.list(), out.list());
    } else {
        params_->flush(plugin_, in.list(), out.list());
    }
}

void ClapInstance::setParam(clap_id id, double value) {
    InputEvents in;
    OutputEvents out;
    // Time 0 places the value at the start. Anything the plug-in sends back is dropped along with
    // out.
    in.addValue(id, 0, value);
    flush(in, out);
}

std::optional<std::vector<uint8_t>> ClapInstance::saveState(std::size_t piece) const {
    if (state_ == nullptr) return std::nullopt;
    MemoryOutputStream stream(piece);
    if (!state_->save(plugin_, stream.stream())) return std::nullopt;
    return stream.bytes();
}

bool ClapInstance::loadState(const std::vector<uint8_t>& bytes, std::size_t piece) {
    if (state_ == nullptr) return false;
    MemoryInputStream stream(bytes, piece);
    return state_->load(plugin_, stream.stream());
}

bool ClapInstance::createEditor() {
    if (editorCreated_) return true;
    // Only the embedded form is asked for (floating false), and an editor already created is
    // reused.
    if (gui_ == nullptr || !gui_->is_api_supported(plugin_, windowApi(), false) ||
        !gui_->create(plugin_, windowApi(), false))
        return false;
    editorCreated_ = true;
    return true;
}

bool ClapInstance::openEditor(clap_window window) {
    if (editorParented_) closeEditor();
    if (!createEditor()) return false;
    // The caller's api field is overwritten with this platform's, so only the handle it passes
    // matters.
    window.api = windowApi();
    if (!gui_->set_parent(plugin_, &window) || !gui_->show(plugin_)) {
        // The editor created above is destroyed, leaving both flags false.
        closeEditor();
        return false;
    }
    editorParented_ = true;
    return true;
}

void ClapInstance::closeEditor() {
    if (!editorCreated_) return;
    gui_->destroy(plugin_);
    editorCreated_ = editorParented_ = false;
}

std::optional<std::pair<uint32_t, uint32_t>> ClapInstance::editorSize() const {
    uint32_t width = 0, height = 0;
    if (gui_ == nullptr || !gui_->get_size(plugin_, &width, &height)) return std::nullopt;
    return std::make_pair(width, height);
}

bool ClapInstance::setEditorScale(double scale) {
    // The editor may be created here even when set_scale is absent or fails.
    return createEditor() && gui_->set_scale != nullptr && gui_->set_scale(plugin_, scale);
}

void ClapInstance::fireTimers() {
    // timers() answers a copy, so registering or unregistering inside on_timer does not disturb
    // this loop.
    for (const ClapHost::Timer& timer : host_->timers()) {
        // Checked inside the loop: with no timers registered nothing is recorded, and with some,
        // one violation is recorded and none fire.
        if (timerSupport_ == nullptr) {
            host_->violation("a timer registered by a plug-in without timer support");
            return;
        }
        timerSupport_->on_timer(plugin_, timer.id);
    }
}

int ClapInstance::dispatchFds(int timeoutMs) {
#if defined(_WIN32)
    (void)timeoutMs;
    return 0;
#else
    std::vector<pollfd> polls;
    for (const auto& [fd, flags] : host_->fds()) {
        short events = 0;
        if (flags & kClapPosixFdRead) events |= POLLIN;
        if (flags & kClapPosixFdWrite) events |= POLLOUT;
        // A descriptor asking for neither read nor write is still polled with no events, so only
        // an error or hang-up reports it.
        polls.push_back({fd, events, 0});
    }
    // Without fd support nothing is polled, even when descriptors are registered.
    if (polls.empty() || fdSupport_ == nullptr) return 0;
    // A timeout (0) and a poll error (-1) both answer 0 reported.
    if (::poll(polls.data(), polls.size(), timeoutMs) <= 0) return 0;
    int reported = 0;
    for (const pollfd& p : polls) {
        uint32_t flags = 0;
        if (p.revents & POLLIN) flags |= kClapPosixFdRead;
        if (p.revents & POLLOUT) flags |= kClapPosixFdWrite;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) flags |= kClapPosixFdError;
        if (flags == 0) continue;
        fdSupport_->on_fd(plugin_, p.fd, flags);
        ++reported;
    }
    return reported;
#endif
}

void ClapInstance::runCallbacks() {
    // The pending flag is taken even when on_main_thread is null, so such a request is dropped
    // rather than kept.
    if (host_->takeCallbackRequest() && plugin_->on_main_thread) plugin_->on_main_thread(plugin_);
}

} // namespace vuhost
