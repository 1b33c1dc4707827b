/*
 * Keeps one CLAP plug-in instance for vuhost. The constructor loads the module, creates the first
 * plug-in it lists and reads the parameter and audio-port facts once, as the main thread. Every
 * call the interface reserves for the main thread goes through onMain, which takes mainLock_,
 * marks the calling thread as main and then logs any new rule violations the host recorded. A
 * parameter value set while active is parked in per-parameter atomics until the next process call,
 * and one set while inactive goes straight through a flush. activate needs a setup from configure
 * with a known rate and block size, and process throws until activate has succeeded.
 */
#include "ClapSession.h"

#include "Error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vuhost {

namespace {

// Used only by latencyText, which activates an inactive plug-in briefly at this rate and
// kScanBlock to read its latency and then deactivates it again.
constexpr double kScanRate = 48000.0; // for a latency asked of a plug-in that is not active
constexpr uint32_t kScanBlock = 512;
// Caps on what is asked of a plug-in: readFacts queries at most this many ports per side, and
// channels reports a port claiming more channels than kMaxChannels as kMaxChannels.
constexpr uint32_t kMaxPorts = 64;
constexpr uint32_t kMaxChannels = 256;

// A null C string from a descriptor becomes an empty string, so the facts list never builds a
// std::string from a null pointer.
std::string text(const char* s) { return s != nullptr ? s : ""; }

// Example: a main two-channel port named Out with no in-place pair gives "Out, 2 channels, main";
// a single channel drops the plural s.
std::string portText(const ClapPort& port) {
    std::string t = port.name + ", " + std::to_string(port.channels) + " channel" +
                    (port.channels == 1 ? "" : "s");
    if (port.flags & kClapAudioPortIsMain) t += ", main";
    if (port.flags & kClapAudioPortSupports64Bits) t += ", 64-bit";
    if (port.inPlacePair != kClapInvalidId) t += ", in place with port " + std::to_string(port.inPlacePair);
    return t;
}

} // namespace

// Clamps to 0..1 and maps onto min..max; a stepped parameter rounds the offset to a whole step,
// e.g. min 0, max 4, value 0.6 gives 2.4, rounded to 2. Steps count from min, so a fractional min
// keeps its fraction.
double ClapParam::plain(double value) const {
    const double span = max - min, v = std::clamp(value, 0.0, 1.0);
    return min + (stepped ? std::round(v * span) : v * span);
}

// The inverse of plain, clamped to 0..1. A range whose max is not above min, or has a NaN bound
// (the test is negated for that), answers 0 instead of dividing by zero or a negative span.
// Example: min -12, max 12, value 0 gives 0.5.
double ClapParam::normalised(double value) const {
    if (!(max > min)) return 0.0;
    return std::clamp((value - min) / (max - min), 0.0, 1.0);
}

// library_ must exist before the descriptor and instance it hands out. The log callback is
// installed before readFacts, so anything the host logs while the facts are read already reaches
// note.
ClapSession::ClapSession(const std::string& path, std::ostream* log) : path_(path), log_(log) {
    library_ = ClapLibrary::load(path_);
    const auto listed = library_->descriptors();
    if (listed.empty()) throw Error(path_ + ": the CLAP module offers no plug-in");
    descriptor_ = listed.front();
    pluginsInModule_ = listed.size();
    // Only the first descriptor is instantiated; pluginsInModule_ is kept just for the details
    // line.
    instance_ = ClapInstance::create(*library_, descriptor_->id);
    if (log_) instance_->host().setLog([this](const std::string& line) { note(line); });
    // readFacts calls plug-in functions reserved for the main thread, so the constructing thread
    // is marked as main for its duration; no lock is taken because no other thread can reach the
    // session yet.
    ClapHost::MainThread scope(instance_->host());
    readFacts();
}

// Tears the instance down under the same lock and main-thread scope as onMain, so no other
// thread's main-thread call overlaps it; library_ is destroyed after it by member order.
ClapSession::~ClapSession() {
    std::lock_guard lock(mainLock_);
    ClapHost::MainThread scope(instance_->host());
    instance_.reset();
}

void ClapSession::readFacts() {
    // A params_ index is what vuhost uses and the id is what events carry. One parameter whose
    // info cannot be read fails the whole load.
    for (uint32_t i = 0, count = instance_->paramCount(); i < count; ++i) {
        const auto info = instance_->paramInfo(i);
        if (!info) throw Error(path_ + ": parameter " + std::to_string(i) + " has no description");
        params_.push_back({info->id, info->name, info->min_value, info->max_value,
                           (info->flags & kClapParamIsStepped) != 0});
    }
    // std::atomic can be neither copied nor moved, so these vectors are built whole here and must
    // never be resized; every index into them is a params_ index.
    waitingPlain_ = std::vector<std::atomic<double>>(params_.size());
    waiting_ = std::vector<std::atomic<bool>>(params_.size());
    const clap_plugin_audio_ports* ports = instance_->audioPorts();
    // Without the audio-ports extension both port lists stay empty, and channels reports 0 for
    // each side.
    if (ports == nullptr) return;
    const clap_plugin* plugin = &instance_->plugin();
    for (bool isInput : {true, false}) {
        for (uint32_t i = 0, n = std::min(ports->count(plugin, isInput), kMaxPorts); i < n; ++i) {
            clap_audio_port_info info{};
            // A port the plug-in refuses to describe is skipped, so indices in inputs_ and
            // outputs_ can differ from the plug-in's own.
            if (!ports->get(plugin, i, isInput, &info)) continue;
            // Forces termination of the fixed-size name, so the string built from it cannot read
            // past the array.
            info.name[kClapNameSize - 1] = '\0';
            (isInput ? inputs_ : outputs_).push_back({info.name, info.flags, info.channel_count, info.in_place_pair});
        }
    }
}

// Only the first port carries audio. Example: a first input of 300 channels is reported as 256,
// and an empty side as 0.
uint32_t ClapSession::channels(bool input) const {
    const std::vector<ClapPort>& ports = input ? inputs_ : outputs_;
    return ports.empty() ? 0 : std::min(ports.front().channels, kMaxChannels);
}

// Serialises lines from the audio thread (logSent during process) and from main-thread calls, so
// they do not interleave on the shared stream.
void ClapSession::note(const std::string& line) {
    if (!log_) return;
    std::lock_guard lock(logLock_);
    *log_ << "host: " << line << '\n';
}

// What the host's checks of the interface's rules found since the last report (with --log).
void ClapSession::reportViolations() {
    // violationsSeen_ counts what was already reported, so each entry of the host's growing list
    // is logged once; without a log nothing is counted.
    if (!log_) return;
    const std::vector<std::string> found = instance_->host().violations();
    for (; violationsSeen_ < found.size(); ++violationsSeen_)
        note("the plug-in broke a rule: " + found[violationsSeen_]);
}

// Events carry ids, which are mapped back to vuhost's index for the log, or shown as the raw id
// when unknown. Value events are logged normalised, and only for known parameters, since
// normalising needs the range.
void ClapSession::logSent(const OutputEvents& sent) {
    for (const OutputEvents::ParamEvent& e : sent.paramEvents()) {
        const auto p = std::find_if(params_.begin(), params_.end(), [&](const ClapParam& q) { return q.id == e.param; });
        const std::string index = p == params_.end() ? "id " + std::to_string(e.param)
                                                     : std::to_string(p - params_.begin());
        if (e.type == kClapEventParamGestureBegin) {
            note("begin edit " + index);
        } else if (e.type == kClapEventParamGestureEnd) {
            note("end edit " + index);
        } else if (p != params_.end()) {
            char value[32];
            std::snprintf(value, sizeof value, "%g", p->normalised(e.value));
            note("automate parameter " + index + " = " + value);
        }
    }
}

void ClapSession::flush(const InputEvents& events) {
    OutputEvents sent;
    instance_->flush(events, sent);
    logSent(sent);
}

// A parked value wins, so a value set while active reads back at once. Otherwise the plug-in is
// asked on the main thread, and a parameter it cannot report reads as its minimum.
double ClapSession::plainValue(std::size_t index) {
    if (waiting_[index]) return waitingPlain_[index];
    const ClapParam& p = params_[index];
    return onMain([&] { return instance_->paramValue(p.id).value_or(p.min); });
}

// active_ is tested under mainLock_, so it cannot change mid-call through activate or deactivate.
// The value is stored before its flag is raised, and repeated sets before a block overwrite it, so
// the last one wins.
void ClapSession::setPlainValue(std::size_t index, double plain) {
    onMain([&] {
        if (active_) {
            waitingPlain_[index] = plain;
            waiting_[index] = true;
            return;
        }
        InputEvents events;
        events.addValue(params_[index].id, 0, plain);
        flush(events);
    });
}

// Only the flags are cleared; the old values stay but are not read while their flag is false.
void ClapSession::dropWaitingValues() {
    for (auto& w : waiting_) w = false;
}

// Audio thread. The relaxed load skips the exchange for parameters with nothing waiting, and the
// exchange claims each waiting value once. Values go in at frame 0, and the answer is null when
// nothing waits.
const InputEvents* ClapSession::takeWaitingValues() {
    blockEvents_.clear();
    for (std::size_t i = 0; i < params_.size(); ++i)
        if (waiting_[i].load(std::memory_order_relaxed) && waiting_[i].exchange(false))
            blockEvents_.addValue(params_[i].id, 0, waitingPlain_[i].load());
    return blockEvents_.size() > 0 ? &blockEvents_ : nullptr;
}

// Only stores the setup; it takes effect at the next activate.
void ClapSession::configure(const HostedPlugin::AudioSetup& setup) {
    onMain([&] { setup_ = setup; });
}

void ClapSession::activate() {
    onMain([&] {
        // Example: a sample rate of 0 or a maxBlock of 0 leaves the plug-in inactive without an
        // error; the negated comparison also rejects a NaN rate.
        if (active_ || !(setup_.sampleRate > 0.0) || setup_.maxBlock <= 0) return;
        if (!instance_->activate(setup_.sampleRate, 1, uint32_t(setup_.maxBlock)))
            throw Error(path_ + ": the plug-in refused to activate at " + std::to_string(setup_.sampleRate) +
                        " Hz with blocks of up to " + std::to_string(setup_.maxBlock) + " frames");
        // Set only after a successful activate, so a refusal leaves the session inactive and
        // values keep flushing at once.
        active_ = true;
    });
}

void ClapSession::deactivate() {
    onMain([&] {
        if (!active_) return;
        instance_->deactivate();
        active_ = false;
        // What waited for a block that will not come now.
        InputEvents events;
        // Values parked for a block that will not run are delivered through a flush instead, so a
        // value set while active is not lost.
        for (std::size_t i = 0; i < params_.size(); ++i)
            if (waiting_[i].exchange(false)) events.addValue(params_[i].id, 0, waitingPlain_[i]);
        if (events.size() > 0) flush(events);
    });
}

template <typename Sample> void ClapSession::process(Sample** inputs, Sample** outputs, int frames) {
    // Checked first, so the plug-in is never asked to process while inactive; the first block
    // after activation also starts processing, on the audio thread.
    if (!active_) throw Error(path_ + ": the plug-in is not active");
    if (!instance_->processing() && !instance_->startProcessing())
        throw Error(path_ + ": the plug-in refused to start processing");
    const InputEvents* events = takeWaitingValues();
    // Output events are collected only when logging, into the reused blockSent_.
    OutputEvents* sent = log_ ? &blockSent_ : nullptr;
    if (sent) sent->clear();
    const clap_process_status status = instance_->process(
        inputs, outputs, uint32_t(std::max(frames, 0)), events, sent, {channels(true), channels(false)});
    if (sent) logSent(*sent);
    // Only an explicit error status throws; any other status lets the caller carry on.
    if (status == kClapProcessError)
        throw Error(path_ + ": the plug-in answered an error for a block of " + std::to_string(frames) + " frames");
}

// Explicit instantiations for the two sample types, since the template body lives in this file.
template void ClapSession::process(float**, float**, int);
template void ClapSession::process(double**, double**, int);

// Timers first, then file descriptors with a zero wait so idle never blocks, then requested
// callbacks. A flush request is served only while inactive and only when the host's count has
// changed. While active, flushesSeen_ stays behind, so the first idle after deactivation serves a
// request made then with one empty flush.
void ClapSession::idle() {
    onMain([&] {
        instance_->fireTimers();
        instance_->dispatchFds(0);
        instance_->runCallbacks();
        const int requests = instance_->host().flushRequests();
        if (!active_ && requests != flushesSeen_) {
            flushesSeen_ = requests;
            flush(InputEvents());
        }
    });
}

// Runs under onMain from details. An inactive plug-in is activated briefly at kScanRate and
// kScanBlock just to read its latency and is then deactivated; an active one is read as it stands.
std::string ClapSession::latencyText() {
    if (instance_->latency() == nullptr) return "none reported";
    const bool wasActive = instance_->active();
    if (!wasActive && !instance_->activate(kScanRate, 1, kScanBlock)) return "unknown (the plug-in did not activate)";
    const uint32_t frames = instance_->latency()->get(&instance_->plugin());
    if (!wasActive) instance_->deactivate();
    return std::to_string(frames) + " frames";
}

// Asks about each window API vuhost knows, embedded and floating, and lists the combinations the
// plug-in accepts; a gui extension that accepts none of them is reported apart from having no gui.
std::string ClapSession::guiText() const {
    const clap_plugin_gui* gui = instance_->gui();
    if (gui == nullptr) return "none";
    std::string apis;
    for (const char* api : {kClapWindowApiX11, kClapWindowApiWin32})
        for (bool floating : {false, true})
            if (gui->is_api_supported(&instance_->plugin(), api, floating))
                apis += (apis.empty() ? "" : ", ") + std::string(api) + (floating ? " floating" : " embedded");
    return apis.empty() ? "none this host knows" : apis;
}

std::vector<std::pair<std::string, std::string>> ClapSession::details() {
    const clap_plugin_descriptor& d = *descriptor_;
    std::string features;
    // The features array ends at a null entry and may itself be null; features are joined with
    // spaces.
    for (const char* const* f = d.features; f != nullptr && *f != nullptr; ++f)
        features += (features.empty() ? "" : " ") + std::string(*f);
    std::vector<std::pair<std::string, std::string>> facts = {
        {"format", "CLAP"},          {"id", text(d.id)},           {"name", text(d.name)},
        {"vendor", text(d.vendor)},  {"version", text(d.version)}, {"description", text(d.description)},
        {"features", features},
    };
    const std::pair<const char*, const char*> urls[] = {
        {"url", d.url}, {"manual url", d.manual_url}, {"support url", d.support_url}};
    // Null or empty URLs are left out rather than shown blank.
    for (const auto& [key, url] : urls)
        if (url != nullptr && *url != '\0') facts.emplace_back(key, url);
    facts.emplace_back("CLAP version", versionText(library_->entry().clap_version) + " (module), " +
                                           versionText(d.clap_version) + " (plug-in)");
    facts.emplace_back("plug-ins", std::to_string(pluginsInModule_) + " in the module, the first loaded");
    for (const auto* side : {&inputs_, &outputs_})
        for (std::size_t i = 0; i < side->size(); ++i)
            facts.emplace_back((side == &inputs_ ? "input port " : "output port ") + std::to_string(i),
                               portText((*side)[i]));
    // Only latency and gui call into the plug-in, so only they need the main thread; the rest
    // reads facts cached at load.
    onMain([&] {
        facts.emplace_back("latency", latencyText());
        facts.emplace_back("gui", guiText());
    });
    const ClapInstance& in = *instance_;
    // A null pointer means the instance did not obtain that extension; the rest are listed in this
    // fixed order.
    const std::pair<const void*, const char*> offered[] = {
        {in.audioPorts(), kClapExtAudioPorts}, {in.params(), kClapExtParams},   {in.state(), kClapExtState},
        {in.gui(), kClapExtGui},               {in.latency(), kClapExtLatency}, {in.timerSupport(), kClapExtTimerSupport},
        {in.fdSupport(), kClapExtPosixFdSupport}};
    std::string extensions;
    for (const auto& [extension, id] : offered)
        if (extension != nullptr) extensions += (extensions.empty() ? "" : " ") + std::string(id);
    facts.emplace_back("extensions", extensions.empty() ? "none" : extensions);
    return facts;
}

} // namespace vuhost
