// The CLAP editor in a Linux host's window on a real X server: a top-level window of the host's
// (vuhost's X11 window), the plug-in's instance with its editor set into that window through the
// gui extension, and the host's main loop reduced to what a CLAP host does for an editor: it fires
// the timers the plug-in registered. Input comes through XTEST, as a hand gives it.
#pragma once

#include "ClapTestSupport.h"
#include "EditorWindow.h"
#include "XServer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace claptest {

class ClapX11Editor {
public:
    explicit ClapX11Editor(vuhost::ClapHostOffer offer = {});
    ~ClapX11Editor();

    vuhost::ClapInstance& instance() { return *instance_; }
    vuhost::ClapHost& host() { return instance_->host(); }
    x11test::XServer& server() { return server_; }
    vuhost::EditorWindow& window() { return *window_; }
    xcb_window_t hostWindow() const;
    std::vector<xcb_window_t> editorWindows();

    // Creates the editor and sets it into the host's window until it is on screen there (a busy
    // machine may keep the plug-in from its display for longer than it waits; it then draws off
    // screen, and the editor is destroyed and made again, at most `attempts` times).
    bool openOnScreen(int attempts = 20);
    void close();
    // One tick of the host's timers, at least kIdleGapMs after the one before; then the host
    // window's own events.
    void idle();
    bool idleUntil(const std::function<bool()>& done, int timeoutMs = 10000);
    // A left click at a point of the plug-in's window: the button goes down, stays down until
    // heldUntil() holds (asked on another thread while this one keeps idling; by default until
    // the plug-in asks for a flush or pushes an event) or 5 s passed, and comes up.
    void click(int x, int y, std::function<bool()> heldUntil = {});

    static constexpr int kIdleGapMs = 40;

private:
    std::unique_ptr<vuhost::ClapInstance> instance_;
    x11test::XServer server_;
    std::unique_ptr<vuhost::EditorWindow> window_;
    std::chrono::steady_clock::time_point lastIdle_{};
};

} // namespace claptest
