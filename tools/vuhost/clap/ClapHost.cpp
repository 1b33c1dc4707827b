/*
 * Implements the host record a CLAP plug-in calls back into. Each static callback finds its
 * ClapHost through host_data. It checks that the call came after allowCalls and, where the
 * interface requires it, on the main thread. It then counts the request or updates the registered
 * timers and descriptors. Rule breaks are appended to a mutex-guarded list, so callbacks on any
 * thread can record them. Thread identity comes from two thread-local pointers that the
 * AudioThread and MainThread scopes set and restore, so each thread sees only its own scopes.
 */
#include "clap/ClapHost.h"

#include <cstring>

namespace vuhost {

namespace {

// Set and read around every audio-thread call: the model of a variable in the program itself,
// not in a library loaded later, so that each access is a plain load.
[[gnu::tls_model("initial-exec")]] thread_local const ClapHost* audioThreadHost = nullptr;
// Set only by MainThread scopes. A host that never opens one falls back to the thread id taken at
// construction.
thread_local const ClapHost* mainThreadHost = nullptr;

// A window no screen shows, asked for by a plug-in that has lost its sizes.
constexpr uint32_t kMaxWindowSide = 16384;

} // namespace

// The factory receives record_ by address, and host_data points back at this object, so a ClapHost
// must stay at one address for as long as the plug-in lives.
ClapHost::ClapHost(Offer offer) : offer_(offer), mainThread_(std::this_thread::get_id()) {
    record_ = {};
    record_.clap_version = kClapVersion;
    record_.host_data = this;
    record_.name = "vuhost";
    record_.vendor = "RV47-T";
    record_.url = "";
    record_.version = "1.0";
    record_.get_extension = &ClapHost::getExtension;
    record_.request_restart = &ClapHost::requestRestart;
    record_.request_process = &ClapHost::requestProcess;
    record_.request_callback = &ClapHost::requestCallback;
#if defined(_WIN32)
    // With fds cleared, getExtension never hands out the descriptor extension on Windows, whatever
    // the offer said.
    offer_.fds = false;
#endif
}

ClapHost::~ClapHost() = default;

// Keeps the host this thread was marking before, so scopes nest: an inner scope restores the outer
// host when it ends instead of clearing it.
ClapHost::AudioThread::AudioThread(const ClapHost& host) : previous_(audioThreadHost) {
    audioThreadHost = &host;
}

ClapHost::AudioThread::~AudioThread() {
    audioThreadHost = previous_;
}

bool ClapHost::onAudioThread() const {
    return audioThreadHost == this;
}

ClapHost::MainThread::MainThread(ClapHost& host) : previous_(mainThreadHost) {
    // Never cleared. From the first scope on, the creating thread no longer counts as the main
    // thread outside a scope.
    host.scopedMain_ = true;
    mainThreadHost = &host;
}

ClapHost::MainThread::~MainThread() {
    mainThreadHost = previous_;
}

// Example: a host made on thread A with no scopes yet answers true on A. Once a MainThread scope
// on thread B has ended, both A and B answer false until a new scope opens.
bool ClapHost::onMainThread() const {
    if (mainThreadHost == this) return true;
    return !scopedMain_ && std::this_thread::get_id() == mainThread_;
}

const ClapHost& ClapHost::self(const clap_host* host) {
    return *static_cast<const ClapHost*>(host->host_data);
}

ClapHost& ClapHost::mutableSelf(const clap_host* host) {
    return *static_cast<ClapHost*>(host->host_data);
}

void ClapHost::violation(std::string what) const {
    std::lock_guard lock(violationLock_);
    violations_.push_back(std::move(what));
}

std::vector<std::string> ClapHost::violations() const {
    std::lock_guard lock(violationLock_);
    return violations_;
}

// Resets only the counters and the violation list; registered timers, descriptors, the last
// requested size and a pending callback request are kept.
void ClapHost::clearRequests() {
    flushRequests_ = callbackRequests_ = processRequests_ = restartRequests_ = rescans_ =
        dirtyMarks_ = resizeRequests_ = 0;
    std::lock_guard lock(violationLock_);
    violations_.clear();
}

void ClapHost::log(const std::string& line) const {
    if (log_) log_(line);
}

void ClapHost::checkCalled(const char* what) const {
    if (!callsAllowed_) violation(std::string(what) + " called before the plug-in's init");
}

// Answers whether the caller should go on. It returns false only for the wrong thread; a call
// before init is recorded but still answers true on the main thread.
bool ClapHost::checkMain(const char* what) const {
    checkCalled(what);
    if (onMainThread()) return true;
    violation(std::string(what) + " called off the main thread");
    return false;
}

std::vector<ClapHost::Timer> ClapHost::timers() const {
    return timers_;
}

// The tables are static and shared by every host, because each callback finds its own ClapHost
// through host_data. A null id, or an extension the offer turned off, answers null.
const void* CLAP_CALL ClapHost::getExtension(const clap_host* host, const char* id) {
    static const clap_host_params params{&ClapHost::paramsRescan, &ClapHost::paramsClear,
                                         &ClapHost::paramsRequestFlush};
    static const clap_host_gui gui{&ClapHost::guiResizeHintsChanged, &ClapHost::guiRequestResize,
                                   &ClapHost::guiRequestShow, &ClapHost::guiRequestHide,
                                   &ClapHost::guiClosed};
    static const clap_host_state state{&ClapHost::stateMarkDirty};
    static const clap_host_timer_support timers{&ClapHost::registerTimer,
                                                &ClapHost::unregisterTimer};
    static const clap_host_posix_fd_support fds{&ClapHost::registerFd, &ClapHost::modifyFd,
                                                &ClapHost::unregisterFd};
    static const clap_host_thread_check threadCheck{&ClapHost::isMainThread,
                                                    &ClapHost::isAudioThread};
    const ClapHost& h = self(host);
    h.checkCalled("host get_extension");
    if (id == nullptr) return nullptr;
    const Offer& o = h.offer_;
    if (o.params && std::strcmp(id, kClapExtParams) == 0) return &params;
    if (o.gui && std::strcmp(id, kClapExtGui) == 0) return &gui;
    if (o.state && std::strcmp(id, kClapExtState) == 0) return &state;
    if (o.timers && std::strcmp(id, kClapExtTimerSupport) == 0) return &timers;
    if (o.fds && std::strcmp(id, kClapExtPosixFdSupport) == 0) return &fds;
    if (o.threadCheck && std::strcmp(id, kClapExtThreadCheck) == 0) return &threadCheck;
    return nullptr;
}

void CLAP_CALL ClapHost::requestRestart(const clap_host* host) {
    self(host).checkCalled("request_restart");
    // These requests carry no thread rule here. They only count, and the counters are atomic.
    ++mutableSelf(host).restartRequests_;
}

void CLAP_CALL ClapHost::requestProcess(const clap_host* host) {
    self(host).checkCalled("request_process");
    ++mutableSelf(host).processRequests_;
}

void CLAP_CALL ClapHost::requestCallback(const clap_host* host) {
    self(host).checkCalled("request_callback");
    ++mutableSelf(host).callbackRequests_;
    // Unlike the counter, this flag is consumed by takeCallbackRequest, so several requests before
    // one runCallbacks produce a single on_main_thread.
    mutableSelf(host).callbackPending_ = true;
}

void CLAP_CALL ClapHost::paramsRescan(const clap_host* host, uint32_t) {
    self(host).checkMain("params rescan");
    ++mutableSelf(host).rescans_;
}

void CLAP_CALL ClapHost::paramsClear(const clap_host* host, clap_id, uint32_t) {
    self(host).checkMain("params clear");
}

void CLAP_CALL ClapHost::paramsRequestFlush(const clap_host* host) {
    ClapHost& h = mutableSelf(host);
    h.checkCalled("params request_flush");
    if (h.onAudioThread()) h.violation("params request_flush called on the audio thread");
    // Counted even when it came on the audio thread, so both the request and the violation show.
    ++h.flushRequests_;
    h.log("flush requested");
}

void CLAP_CALL ClapHost::guiResizeHintsChanged(const clap_host* host) {
    self(host).checkCalled("gui resize_hints_changed");
}

bool CLAP_CALL ClapHost::guiRequestResize(const clap_host* host, uint32_t width, uint32_t height) {
    ClapHost& h = mutableSelf(host);
    h.checkCalled("gui request_resize");
    ++h.resizeRequests_;
    h.width_ = width;
    h.height_ = height;
    h.log("size window " + std::to_string(width) + " x " + std::to_string(height));
    // The count and the size are recorded before this check, so a rejected request stays visible.
    // For example, 20000 x 600 or 0 x 0 answers false without asking the resizer.
    if (width == 0 || height == 0 || width > kMaxWindowSide || height > kMaxWindowSide)
        return false;
    return h.resizer_ ? h.resizer_(width, height) : true;
}

bool CLAP_CALL ClapHost::guiRequestShow(const clap_host* host) {
    self(host).checkCalled("gui request_show");
    return false;
}

bool CLAP_CALL ClapHost::guiRequestHide(const clap_host* host) {
    self(host).checkCalled("gui request_hide");
    return false;
}

void CLAP_CALL ClapHost::guiClosed(const clap_host* host, bool) {
    // Only a floating window can be closed by its user; our editors are embedded.
    self(host).violation("gui closed called for an embedded editor");
}

void CLAP_CALL ClapHost::stateMarkDirty(const clap_host* host) {
    ClapHost& h = mutableSelf(host);
    h.checkMain("state mark_dirty");
    ++h.dirtyMarks_;
    h.log("state changed");
}

bool CLAP_CALL ClapHost::registerTimer(const clap_host* host, uint32_t periodMs, clap_id* id) {
    ClapHost& h = mutableSelf(host);
    // A null id pointer, or a call off the main thread, fails without using an id. Ids start at 1,
    // and each registration takes the next.
    if (!h.checkMain("register_timer") || id == nullptr) return false;
    *id = h.nextTimer_++;
    // The period is stored only; fireTimers fires each registered timer once per tick whatever its
    // period.
    h.timers_.push_back({*id, periodMs});
    return true;
}

bool CLAP_CALL ClapHost::unregisterTimer(const clap_host* host, clap_id id) {
    ClapHost& h = mutableSelf(host);
    if (!h.checkMain("unregister_timer")) return false;
    // Removes every entry with this id. An id that matches none is a violation and answers false.
    const auto erased = std::erase_if(h.timers_, [id](const Timer& t) { return t.id == id; });
    if (erased == 0) h.violation("unregister_timer of a timer not registered");
    return erased != 0;
}

bool CLAP_CALL ClapHost::registerFd(const clap_host* host, int fd, uint32_t flags) {
    ClapHost& h = mutableSelf(host);
    if (!h.checkMain("register_fd")) return false;
    // The map keeps one flag set per descriptor, so a second registration is refused rather than
    // overwriting the first; flags change through modify_fd.
    if (fd < 0 || h.fds_.count(fd) != 0) {
        h.violation("register_fd of a descriptor that is negative or registered already");
        return false;
    }
    h.fds_[fd] = flags;
    return true;
}

bool CLAP_CALL ClapHost::modifyFd(const clap_host* host, int fd, uint32_t flags) {
    ClapHost& h = mutableSelf(host);
    if (!h.checkMain("modify_fd")) return false;
    auto it = h.fds_.find(fd);
    if (it == h.fds_.end()) {
        h.violation("modify_fd of a descriptor not registered");
        return false;
    }
    it->second = flags;
    return true;
}

bool CLAP_CALL ClapHost::unregisterFd(const clap_host* host, int fd) {
    ClapHost& h = mutableSelf(host);
    if (!h.checkMain("unregister_fd")) return false;
    if (h.fds_.erase(fd) == 0) {
        h.violation("unregister_fd of a descriptor not registered");
        return false;
    }
    return true;
}

bool CLAP_CALL ClapHost::isMainThread(const clap_host* host) {
    return self(host).onMainThread();
}

bool CLAP_CALL ClapHost::isAudioThread(const clap_host* host) {
    return self(host).onAudioThread();
}

} // namespace vuhost
