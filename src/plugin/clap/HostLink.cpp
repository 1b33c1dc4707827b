/*
 * Looks up the host's extensions once and keeps each record only when every function the plug-in
 * calls on it is present, so each later call needs only a null check. Each wrapper does nothing,
 * or answers false or kClapInvalidId, when its extension is absent. The thread checks answer true
 * when the host offers no thread check.
 */
#include "plugin/clap/HostLink.h"

namespace clap {

namespace {
// A null host or one without get_extension offers nothing; the untyped answer is cast to the
// record asked for.
template <typename Extension> const Extension* find(const clap_host* host, const char* id) {
    if (host == nullptr || host->get_extension == nullptr) return nullptr;
    return static_cast<const Extension*>(host->get_extension(host, id));
}
} // namespace

void HostLink::findExtensions() {
    params = find<clap_host_params>(host, kClapExtParams);
    gui = find<clap_host_gui>(host, kClapExtGui);
    state = find<clap_host_state>(host, kClapExtState);
    timers = find<clap_host_timer_support>(host, kClapExtTimerSupport);
    fds = find<clap_host_posix_fd_support>(host, kClapExtPosixFdSupport);
    threadCheck = find<clap_host_thread_check>(host, kClapExtThreadCheck);
    // A record with a function missing counts as not offered.
    if (params && (!params->rescan || !params->request_flush)) params = nullptr;
    if (gui && !gui->request_resize) gui = nullptr;
    if (state && !state->mark_dirty) state = nullptr;
    if (timers && (!timers->register_timer || !timers->unregister_timer)) timers = nullptr;
    if (fds && (!fds->register_fd || !fds->unregister_fd)) fds = nullptr;
    if (threadCheck && (!threadCheck->is_main_thread || !threadCheck->is_audio_thread))
        threadCheck = nullptr;
}

bool HostLink::onMainThread() const {
    return threadCheck == nullptr || threadCheck->is_main_thread(host);
}

bool HostLink::onAudioThread() const {
    return threadCheck == nullptr || threadCheck->is_audio_thread(host);
}

void HostLink::requestFlush() const {
    if (params != nullptr) params->request_flush(host);
}

void HostLink::rescanValues() const {
    if (params != nullptr) params->rescan(host, kClapParamRescanValues);
}

void HostLink::markDirty() const {
    if (state != nullptr) state->mark_dirty(host);
}

bool HostLink::requestResize(uint32_t width, uint32_t height) const {
    return gui != nullptr && gui->request_resize(host, width, height);
}

const char* HostLink::vendor() const {
    // A host that names no vendor gives "", so callers never get null.
    return host != nullptr && host->vendor != nullptr ? host->vendor : "";
}

clap_id HostLink::startTimer(uint32_t periodMs) const {
    clap_id id = kClapInvalidId;
    // The id starts as invalid, and a refused registration answers invalid whatever the host wrote
    // into it.
    if (timers == nullptr || !timers->register_timer(host, periodMs, &id)) return kClapInvalidId;
    return id;
}

void HostLink::stopTimer(clap_id id) const {
    // An invalid id is skipped, so stopping a timer that was never started does nothing.
    if (timers != nullptr && id != kClapInvalidId) timers->unregister_timer(host, id);
}

bool HostLink::watchFd(int fd) const {
    // A negative descriptor is refused before the host is asked; only read readiness is watched.
    return fds != nullptr && fd >= 0 && fds->register_fd(host, fd, kClapPosixFdRead);
}

void HostLink::unwatchFd(int fd) const {
    if (fds != nullptr && fd >= 0) fds->unregister_fd(host, fd);
}

} // namespace clap
