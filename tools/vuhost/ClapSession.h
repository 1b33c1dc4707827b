// One CLAP plug-in instance as vuhost keeps it for ClapPlugin: the module and its first plug-in,
// the facts read once (parameters with their ranges, audio ports), the host's main thread, the
// parameter values waiting for the next block, activation and the audio path.
//
// Main thread: the interface gives most calls to the host's main thread, which vuhost's commands
// do not keep to one thread of theirs (the checks load states and open editors where they like).
// onMain runs such a call under the instance's lock and as the main thread, as a host hands its
// work to its main thread, one call at a time.
//
// Parameter values: set while the plug-in is active, a value waits for the next block and goes to
// the plug-in as an event at its first frame (the last value set wins); set while it is inactive,
// it goes through a flush at once. A value read back is the one waiting, or else the plug-in's.
#pragma once

#include "HostedPlugin.h"
#include "clap/ClapEvents.h"
#include "clap/ClapInstance.h"
#include "clap/ClapLibrary.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vuhost {

// A parameter and its normalised values: 0 to 1 over min to max, the nearest whole step where
// the parameter is stepped.
struct ClapParam {
    clap_id id;
    std::string name;
    double min, max;
    bool stepped;

    double plain(double normalised) const;
    double normalised(double plain) const;
};

struct ClapPort {
    std::string name;
    uint32_t flags = 0;
    uint32_t channels = 0;
    clap_id inPlacePair = kClapInvalidId;
};

class ClapSession {
public:
    // Loads the module and creates its first plug-in; log as for VstHost. Throws Error.
    ClapSession(const std::string& path, std::ostream* log);
    ~ClapSession();
    ClapSession(const ClapSession&) = delete;
    ClapSession& operator=(const ClapSession&) = delete;

    const std::string& path() const { return path_; }
    const clap_plugin_descriptor& descriptor() const { return *descriptor_; }
    const std::vector<ClapParam>& params() const { return params_; }
    // The first port of each side carries the audio.
    const std::vector<ClapPort>& inputs() const { return inputs_; }
    const std::vector<ClapPort>& outputs() const { return outputs_; }
    uint32_t channels(bool input) const;
    ClapInstance& instance() { return *instance_; }

    template <typename Work> decltype(auto) onMain(Work&& work) {
        std::lock_guard lock(mainLock_);
        ClapHost::MainThread scope(instance_->host());
        struct Report {
            ClapSession& self;
            ~Report() { self.reportViolations(); }
        } report{*this};
        return work();
    }

    // Any thread.
    double plainValue(std::size_t index);
    void setPlainValue(std::size_t index, double plain);
    // Main thread: values that wait are older than a state being loaded.
    void dropWaitingValues();

    // Any thread but the audio thread. activate does nothing for a setup whose rate or largest
    // block is not known yet, and throws Error when the plug-in refuses.
    void configure(const HostedPlugin::AudioSetup& setup);
    void activate();
    void deactivate();
    // Audio thread: processing starts with the first block after activation. Throws Error when
    // inactive or when the plug-in answers an error.
    template <typename Sample> void process(Sample** inputs, Sample** outputs, int frames);
    // Main thread work of the host's event loop: see ClapPlugin::idleEditor.
    void idle();

    // For `vuhost info`.
    std::vector<std::pair<std::string, std::string>> details();
    // One line of the host's log (with --log).
    void note(const std::string& line);

private:
    void readFacts();
    void reportViolations();
    void logSent(const OutputEvents& sent);
    // Main thread, inactive: the events through a flush, and what the plug-in sends back.
    void flush(const InputEvents& events);
    const InputEvents* takeWaitingValues();
    std::string latencyText();
    std::string guiText() const;

    std::string path_;
    std::ostream* log_;
    std::mutex logLock_;
    std::unique_ptr<ClapLibrary> library_;
    std::unique_ptr<ClapInstance> instance_; // after the library: gone before it
    const clap_plugin_descriptor* descriptor_ = nullptr;
    std::size_t pluginsInModule_ = 0;
    std::vector<ClapParam> params_;
    std::vector<ClapPort> inputs_, outputs_;

    std::recursive_mutex mainLock_; // everything below but the atomics and the audio thread's
    HostedPlugin::AudioSetup setup_;
    std::atomic<bool> active_{false};
    int flushesSeen_ = 0;
    std::size_t violationsSeen_ = 0;

    std::vector<std::atomic<double>> waitingPlain_;
    std::vector<std::atomic<bool>> waiting_;
    InputEvents blockEvents_; // the audio thread's
    OutputEvents blockSent_;
};

} // namespace vuhost
