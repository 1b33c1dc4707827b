// A Linux host for the built .so on a real X server, as strict hosts drive it: its own top-level
// window (vuhost's X11 window), the editor opened on the test's thread and idled on another, the
// host's answers recorded (vuhost's host callback). Plus the headless rendering of the same state
// by the vuhost program, to compare the pictures with.
#pragma once

#include "AudioData.h"
#include "EditorThread.h"
#include "EditorWindow.h"
#include "Image.h"
#include "Plugin.h"
#include "PluginInstance.h"
#include "VstHost.h"
#include "XServer.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace x11test {

using vuhost::Image;

constexpr int kRate = 48000;
constexpr int kFps = 10;
constexpr int kFrameSamples = kRate / kFps;
constexpr int kBlock = 512;
// The programme: silence until frame kToneFrame, then a 1 kHz tone past full scale on both
// channels (the needles rise, both LEDs light).
constexpr int kToneFrame = 5;
constexpr int kMovingFrame = 6;
vuhost::AudioData programme();

// Frames of `vuhost render` (headless display, virtual clock) of the programme, by frame number.
// extra: further render options (--size, --set, --label).
const std::map<int, Image>& headlessFrames(const std::vector<std::string>& extra);

// Where two pictures differ: the count and the first such pixel, for a readable failure.
struct Difference {
    long count = 0;
    int x = -1, y = -1;
    bool sizesDiffer = false;
};
Difference compare(const Image& a, const Image& b);
std::ostream& operator<<(std::ostream& out, const Difference& d);

class HostedEditor {
public:
    HostedEditor();
    ~HostedEditor();

    vuhost::Plugin& plugin() { return *plugin_; }
    vuhost::VstHost& host() { return host_; }
    XServer& server() { return server_; }
    vuhost::EditorWindow& window() { return *window_; }
    xcb_window_t hostWindow() const;
    std::thread::id idleThread() const { return idler_.id(); }

    std::pair<int, int> editorRect() { return editorSize(*plugin_); }
    // effEditOpen with the host window's id, on the calling thread; answers its result.
    bool open();
    // Opens, and idles until the editor is on screen in a window of its own in the host's (10 s
    // at most). An editor whose server had not answered in time when it opened (a busy machine)
    // gets its window at an idle once the server answers: lateOpenings() counts those openings,
    // lateIdles() the idles they waited. Answers whether it is on screen.
    bool openOnScreen();
    int lateOpenings() const { return lateOpenings_; }
    int lateIdles() const { return lateIdles_; }
    // effEditClose on this thread or on the idle thread.
    void close(bool onIdleThread);
    bool isOpen() const { return open_; }
    // One effEditIdle on the idle thread, at least kIdleGapMs after the previous one (the editor
    // skips steps that come sooner).
    void idle();
    // Idles until done() holds (asked between idle calls, on this thread); false after timeout.
    bool idleUntil(const std::function<bool()>& done, int timeoutMs = 10000);
    // The audio of the programme from sample `from` to sample `to`, in the blocks vuhost uses:
    // at most kBlock, split at frame boundaries.
    void feed(std::size_t from, std::size_t to);

    // A left click at a point of the plug-in's window as a hand gives it: the button goes down,
    // stays down until heldUntil() holds (asked on another thread while this one keeps idling;
    // by default: until the host hears of a begun edit) or 5 s passed, and comes up.
    void click(int x, int y, std::function<bool()> heldUntil = {});
    // The plug-in's windows inside the host window.
    std::vector<xcb_window_t> editorWindows();
    std::string storedLabel() { return x11test::storedLabel(*plugin_); }

    static constexpr int kIdleGapMs = 60;

private:
    vuhost::VstHost host_;
    std::unique_ptr<vuhost::Plugin> plugin_;
    XServer server_;
    std::unique_ptr<vuhost::EditorWindow> window_;
    vuhost::EditorThread idler_;
    vuhost::AudioData audio_;
    bool open_ = false;
    int lateOpenings_ = 0, lateIdles_ = 0;
    std::chrono::steady_clock::time_point lastIdle_{};
};

} // namespace x11test
