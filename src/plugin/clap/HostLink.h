// What the plug-in uses of its CLAP host: the host record and the extensions it offers
// (parameters, editor, state, timers, file descriptors, thread check), asked for once in init.
// Each call keeps the interface's thread rule; the thread check answers from the host when it
// offers one, and trusts the caller otherwise.
#pragma once

#include "plugin/clap/ClapAbi.h"

namespace clap {

class HostLink {
public:
    explicit HostLink(const clap_host* host) : host(host) {}

    // Main thread, in the plug-in's init: looks the extensions up.
    void findExtensions();

    // True unless the host says this is not its main thread.
    bool onMainThread() const;
    bool onAudioThread() const;

    // Any thread but the audio thread: asks for a flush (or a process call).
    void requestFlush() const;
    // Main thread: the parameter values changed other than by the host's own events.
    void rescanValues() const;
    // Main thread: the state changed where no parameter shows it.
    void markDirty() const;
    // Any thread: asks the host to give the editor this size; false when it will not.
    bool requestResize(uint32_t width, uint32_t height) const;
    bool canResize() const { return gui != nullptr; }
    // The host's vendor, for the editor ("" when it names none).
    const char* vendor() const;

    // Main thread: a periodic timer (kClapInvalidId when the host offers none or refuses).
    clap_id startTimer(uint32_t periodMs) const;
    void stopTimer(clap_id id) const;
    // Main thread: reading readiness of a descriptor reported through on_fd.
    bool watchFd(int fd) const;
    void unwatchFd(int fd) const;

private:
    const clap_host* host;
    const clap_host_params* params = nullptr;
    const clap_host_gui* gui = nullptr;
    const clap_host_state* state = nullptr;
    const clap_host_timer_support* timers = nullptr;
    const clap_host_posix_fd_support* fds = nullptr;
    const clap_host_thread_check* threadCheck = nullptr;
};

} // namespace clap
