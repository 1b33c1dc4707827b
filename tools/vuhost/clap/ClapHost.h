// Our CLAP host record for one plug-in instance: the host's answers (parameters, editor, state,
// timers, file descriptors, thread check), a count of every request the plug-in made, and a
// check of the thread each request came on.
//
// The main thread is the thread that made this object, or, for a host whose main-thread work moves
// between threads of its own (vuhost's commands open editors and load states where they like),
// whichever thread is inside a MainThread scope. The audio thread is whichever thread is inside an
// AudioThread scope (the instance opens one around every audio-thread call).
#pragma once

#include "plugin/clap/ClapAbi.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vuhost {

// Which extensions the host offers; a test turns some off to see the plug-in do without.
struct ClapHostOffer {
    bool params = true;
    bool gui = true;
    bool state = true;
    bool timers = true;
    bool fds = true; // only where file descriptors exist (not on Windows)
    bool threadCheck = true;
};

class ClapHost {
public:
    using Offer = ClapHostOffer;
    struct Timer {
        clap_id id;
        uint32_t periodMs;
    };

    explicit ClapHost(Offer offer = Offer());
    ~ClapHost();
    ClapHost(const ClapHost&) = delete;
    ClapHost& operator=(const ClapHost&) = delete;

    const clap_host* record() const { return &record_; }

    // Marks the calling thread as the audio thread of this host while the scope lives.
    class AudioThread {
    public:
        explicit AudioThread(const ClapHost& host);
        ~AudioThread();
        AudioThread(const AudioThread&) = delete;
        AudioThread& operator=(const AudioThread&) = delete;

    private:
        const ClapHost* previous_;
    };
    // Marks the calling thread as the main thread of this host while the scope lives. Once a
    // host has had one, only such scopes make the main thread (the caller keeps them from
    // overlapping).
    class MainThread {
    public:
        explicit MainThread(ClapHost& host);
        ~MainThread();
        MainThread(const MainThread&) = delete;
        MainThread& operator=(const MainThread&) = delete;

    private:
        const ClapHost* previous_;
    };
    bool onMainThread() const;
    bool onAudioThread() const;

    // The plug-in's init is about to be called: from now on it may use the host.
    void allowCalls() { callsAllowed_ = true; }

    // Requests the plug-in made.
    int flushRequests() const { return flushRequests_; }
    int callbackRequests() const { return callbackRequests_; }
    int processRequests() const { return processRequests_; }
    int restartRequests() const { return restartRequests_; }
    int rescans() const { return rescans_; }
    int dirtyMarks() const { return dirtyMarks_; }
    int resizeRequests() const { return resizeRequests_; }
    uint32_t requestedWidth() const { return width_; }
    uint32_t requestedHeight() const { return height_; }
    // Calls that broke a rule of the interface (wrong thread, before init, unknown timer ...),
    // one line each.
    std::vector<std::string> violations() const;
    void violation(std::string what) const;
    void clearRequests();
    // Whether the plug-in asked for on_main_thread since the last time this was asked.
    bool takeCallbackRequest() { return callbackPending_.exchange(false); }

    // Who carries out the plug-in's window-size requests; without one, every request of a
    // plausible size is taken.
    void setResizer(std::function<bool(uint32_t width, uint32_t height)> resizer) {
        resizer_ = std::move(resizer);
    }
    // Receives one line for each parameter flush, resize or dirty mark requested.
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

    // Timers and file descriptors the plug-in registered (main thread only).
    std::vector<Timer> timers() const;
    std::map<int, uint32_t> fds() const { return fds_; }

private:
    static const ClapHost& self(const clap_host* host);
    static ClapHost& mutableSelf(const clap_host* host);
    static const void* CLAP_CALL getExtension(const clap_host* host, const char* id);
    static void CLAP_CALL requestRestart(const clap_host* host);
    static void CLAP_CALL requestProcess(const clap_host* host);
    static void CLAP_CALL requestCallback(const clap_host* host);

    static void CLAP_CALL paramsRescan(const clap_host* host, uint32_t flags);
    static void CLAP_CALL paramsClear(const clap_host* host, clap_id param, uint32_t flags);
    static void CLAP_CALL paramsRequestFlush(const clap_host* host);
    static void CLAP_CALL guiResizeHintsChanged(const clap_host* host);
    static bool CLAP_CALL guiRequestResize(const clap_host* host, uint32_t width, uint32_t height);
    static bool CLAP_CALL guiRequestShow(const clap_host* host);
    static bool CLAP_CALL guiRequestHide(const clap_host* host);
    static void CLAP_CALL guiClosed(const clap_host* host, bool wasDestroyed);
    static void CLAP_CALL stateMarkDirty(const clap_host* host);
    static bool CLAP_CALL registerTimer(const clap_host* host, uint32_t periodMs, clap_id* id);
    static bool CLAP_CALL unregisterTimer(const clap_host* host, clap_id id);
    static bool CLAP_CALL registerFd(const clap_host* host, int fd, uint32_t flags);
    static bool CLAP_CALL modifyFd(const clap_host* host, int fd, uint32_t flags);
    static bool CLAP_CALL unregisterFd(const clap_host* host, int fd);
    static bool CLAP_CALL isMainThread(const clap_host* host);
    static bool CLAP_CALL isAudioThread(const clap_host* host);

    // Records a violation unless the call came on the main thread (after init).
    bool checkMain(const char* what) const;
    void checkCalled(const char* what) const;
    void log(const std::string& line) const;

    clap_host record_;
    Offer offer_;
    std::thread::id mainThread_;
    std::atomic<bool> scopedMain_{false};
    std::atomic<bool> callsAllowed_{false};
    std::atomic<int> flushRequests_{0}, callbackRequests_{0}, processRequests_{0},
        restartRequests_{0}, rescans_{0}, dirtyMarks_{0}, resizeRequests_{0};
    std::atomic<uint32_t> width_{0}, height_{0};
    std::atomic<bool> callbackPending_{false};
    mutable std::mutex violationLock_;
    mutable std::vector<std::string> violations_;
    std::function<bool(uint32_t, uint32_t)> resizer_;
    std::function<void(const std::string&)> log_;
    std::vector<Timer> timers_;
    clap_id nextTimer_ = 1;
    std::map<int, uint32_t> fds_;
};

} // namespace vuhost
