/*
 * Connects the host's CLAP editor, timer and file-descriptor callbacks to one instance's editor
 * glue and its effect. Each callback finds the glue through PluginInstance::editorOnMainThread and
 * answers false, or does nothing, when that gives null. create only marks the editor as created.
 * setParent opens the effect's editor in the host's window, then starts the redraw timer and the
 * event watch, and close undoes all three. show and hide start and stop only the timer; the
 * descriptor watch stays until close.
 */
#include "plugin/clap/EditorGlue.h"

#include "plugin/clap/EffectBridge.h"
#include "plugin/clap/HostLink.h"
#include "plugin/clap/PluginInstance.h"

#include <cstdint>
#include <cmath>
#include <cstring>

namespace clap {

// The host matches these records by position, so each list must follow the field order of its CLAP
// record exactly.
const clap_plugin_gui EditorGlue::gui{
    &EditorGlue::isApiSupported, &EditorGlue::preferredApi, &EditorGlue::create,
    &EditorGlue::destroy,        &EditorGlue::setScale,     &EditorGlue::getSize,
    &EditorGlue::canResize,      &EditorGlue::resizeHints,  &EditorGlue::adjustSize,
    &EditorGlue::setSize,        &EditorGlue::setParent,    &EditorGlue::setTransient,
    &EditorGlue::suggestTitle,   &EditorGlue::show,         &EditorGlue::hide};
const clap_plugin_timer_support EditorGlue::timerSupport{&EditorGlue::onTimer};
const clap_plugin_posix_fd_support EditorGlue::fdSupport{&EditorGlue::onFd};

namespace {
bool isOurApi(const char* api) {
    return api != nullptr && std::strcmp(api, kClapPlatformWindowApi) == 0;
}
} // namespace

// Closing here clears any timer or descriptor still registered with the host for this instance.
EditorGlue::~EditorGlue() {
    close();
}

// Runs from destroy as well as from the destructor. A second call passes kClapInvalidId and -1 to
// the host link and leaves created false.
void EditorGlue::close() {
    stopTimer();
    unwatchEvents();
    effect.closeEditor();
    created = false;
}

void EditorGlue::startTimer() {
    // Registers only when no timer runs, so show after setParent does not add a second one.
    if (timer == kClapInvalidId) timer = host.startTimer(kTimerPeriodMs);
}

void EditorGlue::stopTimer() {
    // The id is cleared after stopping, so a tick that still arrives is ignored by onTimer.
    host.stopTimer(timer);
    timer = kClapInvalidId;
}

// A negative descriptor means the editor has none. The descriptor already watched is left as is,
// and a new one replaces it. If the host refuses, watchedFd stays -1 and onFd ignores every call.
void EditorGlue::watchEvents() {
    const int fd = effect.editorEventDescriptor();
    if (fd >= 0 && fd != watchedFd) {
        unwatchEvents();
        if (host.watchFd(fd)) watchedFd = fd;
    }
}

void EditorGlue::unwatchEvents() {
    host.unwatchFd(watchedFd);
    watchedFd = -1;
}

bool CLAP_CALL EditorGlue::isApiSupported(const clap_plugin* plugin, const char* api,
                                          bool floating) {
    // Only embedded windows of this platform's window system are offered; floating windows are
    // refused.
    return PluginInstance::editorOnMainThread(plugin) != nullptr && !floating && isOurApi(api);
}

bool CLAP_CALL EditorGlue::preferredApi(const clap_plugin* plugin, const char** api,
                                        bool* floating) {
    if (PluginInstance::editorOnMainThread(plugin) == nullptr || api == nullptr ||
        floating == nullptr)
        return false;
    *api = kClapPlatformWindowApi;
    *floating = false;
    return true;
}

bool CLAP_CALL EditorGlue::create(const clap_plugin* plugin, const char* api, bool floating) {
    EditorGlue* self = PluginInstance::editorOnMainThread(plugin);
    // A second create without a destroy in between is refused.
    if (self == nullptr || floating || !isOurApi(api) || self->created) return false;
    self->created = true;
    return true;
}

void CLAP_CALL EditorGlue::destroy(const clap_plugin* plugin) {
    if (EditorGlue* self = PluginInstance::editorOnMainThread(plugin)) self->close();
}

// The host's factor goes to the editor's scale; answered false (ignored) while the editor cannot
// draw at one, which tells the host to expect the editor at its own size.
bool CLAP_CALL EditorGlue::setScale(const clap_plugin* plugin, double scale) {
    EditorGlue* self = PluginInstance::editorOnMainThread(plugin);
    // !(scale > 0.0) also rejects NaN, since every comparison with NaN is false.
    if (self == nullptr || !(scale > 0.0) || !std::isfinite(scale)) return false;
    return self->effect.setEditorScale(scale);
}

bool CLAP_CALL EditorGlue::getSize(const clap_plugin* plugin, uint32_t* width, uint32_t* height) {
    EditorGlue* self = PluginInstance::editorOnMainThread(plugin);
    if (self == nullptr || !self->created || width == nullptr || height == nullptr) return false;
    int32_t w = 0, h = 0;
    self->effect.editorSize(w, h);
    *width = static_cast<uint32_t>(w);
    *height = static_cast<uint32_t>(h);
    return true;
}

// The editor has two fixed sizes, switched by its own button; the host cannot drag it.
bool CLAP_CALL EditorGlue::canResize(const clap_plugin*) {
    return false;
}

// Hints that say so: some hosts give up on an editor that offers none.
bool CLAP_CALL EditorGlue::resizeHints(const clap_plugin* plugin, clap_gui_resize_hints* hints) {
    if (PluginInstance::editorOnMainThread(plugin) == nullptr || hints == nullptr) return false;
    *hints = {false, false, false, 0, 0};
    return true;
}

bool CLAP_CALL EditorGlue::adjustSize(const clap_plugin*, uint32_t*, uint32_t*) {
    // Answered false because the editor cannot be resized.
    return false;
}

bool CLAP_CALL EditorGlue::setSize(const clap_plugin* plugin, uint32_t width, uint32_t height) {
    uint32_t w = 0, h = 0;
    // Nothing is resized: a request equal to the current size, for example 800 by 600 while the
    // editor is 800 by 600, gets true, and any other size gets false.
    return getSize(plugin, &w, &h) && w == width && h == height;
}

bool CLAP_CALL EditorGlue::setParent(const clap_plugin* plugin, const clap_window* window) {
    EditorGlue* self = PluginInstance::editorOnMainThread(plugin);
    if (self == nullptr || !self->created || window == nullptr || !isOurApi(window->api))
        return false;
#if defined(_WIN32)
    void* parent = window->win32;
#else
    // The X11 window id travels to openEditor as a pointer-sized value; a zero id becomes null and
    // is refused.
    void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(window->x11));
#endif
    // When opening fails, neither the timer nor the watch starts, while created stays true.
    if (parent == nullptr || !self->effect.openEditor(parent)) return false;
    self->startTimer();
    self->watchEvents();
    return true;
}

bool CLAP_CALL EditorGlue::setTransient(const clap_plugin*, const clap_window*) {
    return false;
}

void CLAP_CALL EditorGlue::suggestTitle(const clap_plugin*, const char*) {}

bool CLAP_CALL EditorGlue::show(const clap_plugin* plugin) {
    EditorGlue* self = PluginInstance::editorOnMainThread(plugin);
    if (self == nullptr || !self->created) return false;
    // The timer restarts only once setParent has opened the editor; show before that starts
    // nothing.
    if (self->effect.editorOpen()) self->startTimer();
    return true;
}

// A hidden editor stays open (its meters keep measuring) but is not redrawn.
bool CLAP_CALL EditorGlue::hide(const clap_plugin* plugin) {
    EditorGlue* self = PluginInstance::editorOnMainThread(plugin);
    if (self == nullptr || !self->created) return false;
    self->stopTimer();
    return true;
}

void CLAP_CALL EditorGlue::onTimer(const clap_plugin* plugin, clap_id id) {
    EditorGlue* self = PluginInstance::editorOnMainThread(plugin);
    // Ticks from any other timer are ignored.
    if (self != nullptr && id == self->timer && id != kClapInvalidId) self->effect.idleEditor();
}

void CLAP_CALL EditorGlue::onFd(const clap_plugin* plugin, int fd, uint32_t) {
    EditorGlue* self = PluginInstance::editorOnMainThread(plugin);
    // The flags are not read: any readiness on the watched descriptor pumps the editor's events,
    // and the host calls again while the condition holds.
    if (self != nullptr && fd == self->watchedFd && fd >= 0) self->effect.pumpEditorEvents();
}

} // namespace clap
