/*
 * Builds a CLAP instance beside a 250 x 303 X11 host window and routes the plug-in's resize
 * requests to that window. It drives the editor by idle ticks, each of which fires the host's
 * timers, dispatches its watched descriptors and pumps the window. openOnScreen must have
 * succeeded before click, which needs exactly one child of the host window. The destructor frees
 * the instance before the window, so the editor closes while its parent still exists.
 */
#include "ClapX11Editor.h"

#include <gtest/gtest.h>

#include <thread>

namespace claptest {

ClapX11Editor::ClapX11Editor(vuhost::ClapHostOffer offer) : instance_(newInstance(offer)) {
    window_ = vuhost::EditorWindow::create(250, 303, vuhost::EditorWindow::System::X11);
    instance_->host().setResizer([this](uint32_t w, uint32_t h) {
        return window_->resize(static_cast<int>(w), static_cast<int>(h));
    });
}

ClapX11Editor::~ClapX11Editor() {
    instance_.reset(); // closes the editor before the host's window goes
    window_.reset();
}

xcb_window_t ClapX11Editor::hostWindow() const {
    // The window handle is pointer-sized and carries the X window id, so it goes through uintptr_t
    // to become an xcb_window_t.
    return static_cast<xcb_window_t>(reinterpret_cast<std::uintptr_t>(window_->handle()));
}

std::vector<xcb_window_t> ClapX11Editor::editorWindows() {
    return server_.children(hostWindow());
}

bool ClapX11Editor::openOnScreen(int attempts) {
    clap_window parent{};
    parent.api = kClapWindowApiX11;
    parent.x11 = hostWindow();
    for (int i = 0; i < attempts; ++i) {
        // A failed attempt closes the editor before the next one, so each retry starts from a
        // destroyed editor.
        if (instance_->openEditor(parent) && editorWindows().size() == 1) return true;
        instance_->closeEditor();
    }
    return false;
}

void ClapX11Editor::close() {
    instance_->closeEditor();
}

void ClapX11Editor::idle() {
    // Ticks are spaced at least kIdleGapMs apart; back-to-back calls sleep until the gap has
    // passed.
    const auto due = lastIdle_ + std::chrono::milliseconds(kIdleGapMs);
    if (std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
    instance_->fireTimers();
    instance_->dispatchFds(0);
    lastIdle_ = std::chrono::steady_clock::now();
    window_->pump();
}

bool ClapX11Editor::idleUntil(const std::function<bool()>& done, int timeoutMs) {
    return x11test::idleUntil(
        done, [this] { idle(); }, timeoutMs);
}

void ClapX11Editor::click(int x, int y, std::function<bool()> heldUntil) {
    const std::vector<xcb_window_t> editors = editorWindows();
    ASSERT_EQ(editors.size(), 1u);
    if (!heldUntil) {
        const int before = host().flushRequests();
        heldUntil = [this, before] { return host().flushRequests() > before; };
    }
    server_.clickHeld(editors.front(), x, y, heldUntil, [this] { idle(); });
}

} // namespace claptest
