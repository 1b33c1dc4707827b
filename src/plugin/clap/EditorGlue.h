// The editor of one instance in the host's window: the CLAP gui extension (embedded windows only:
// X11 window ids on Linux, HWNDs on Windows), the host's timer that drives the editor's idle
// steps, and (Linux) the host's watch on the X connection, whose wake-ups deliver the editor's
// input between them. Every call on the host's main thread; a call the host's thread check
// places elsewhere answers false and does nothing.
#pragma once

#include "plugin/clap/ClapAbi.h"

namespace clap {

class EffectBridge;
class HostLink;

class EditorGlue {
public:
    EditorGlue(EffectBridge& effect, const HostLink& host) : effect(effect), host(host) {}
    ~EditorGlue();
    EditorGlue(const EditorGlue&) = delete;
    EditorGlue& operator=(const EditorGlue&) = delete;

    static const clap_plugin_gui gui;
    static const clap_plugin_timer_support timerSupport;
    static const clap_plugin_posix_fd_support fdSupport;

    // The idle period asked of the host's timer: about 33 redraws a second.
    static constexpr uint32_t kTimerPeriodMs = 30;


private:
    static bool CLAP_CALL isApiSupported(const clap_plugin* plugin, const char* api, bool floating);
    static bool CLAP_CALL preferredApi(const clap_plugin* plugin, const char** api, bool* floating);
    static bool CLAP_CALL create(const clap_plugin* plugin, const char* api, bool floating);
    static void CLAP_CALL destroy(const clap_plugin* plugin);
    static bool CLAP_CALL setScale(const clap_plugin* plugin, double scale);
    static bool CLAP_CALL getSize(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
    static bool CLAP_CALL canResize(const clap_plugin* plugin);
    static bool CLAP_CALL resizeHints(const clap_plugin* plugin, clap_gui_resize_hints* hints);
    static bool CLAP_CALL adjustSize(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
    static bool CLAP_CALL setSize(const clap_plugin* plugin, uint32_t width, uint32_t height);
    static bool CLAP_CALL setParent(const clap_plugin* plugin, const clap_window* window);
    static bool CLAP_CALL setTransient(const clap_plugin* plugin, const clap_window* window);
    static void CLAP_CALL suggestTitle(const clap_plugin* plugin, const char* title);
    static bool CLAP_CALL show(const clap_plugin* plugin);
    static bool CLAP_CALL hide(const clap_plugin* plugin);
    static void CLAP_CALL onTimer(const clap_plugin* plugin, clap_id id);
    static void CLAP_CALL onFd(const clap_plugin* plugin, int fd, uint32_t flags);

    void close();
    void startTimer();
    void stopTimer();
    void watchEvents();
    void unwatchEvents();

    EffectBridge& effect;
    const HostLink& host;
    bool created = false;
    clap_id timer = kClapInvalidId;
    int watchedFd = -1;
};

} // namespace clap
