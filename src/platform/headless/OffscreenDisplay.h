// The display of an editor that has no window on any display: its own millisecond clock, which
// only sleeps move (nothing on screen waits for real time), and no pointer.
#pragma once

#include "platform/software/Display.h"

#include <atomic>

namespace platform::headless {

class OffscreenDisplay : public software::Display {
public:
    bool vouchesFor(const void*) override { return false; }
    std::unique_ptr<software::DisplayWindow> attach(const void*,
                                                    software::DisplayClient&) override {
        return nullptr;
    }
    software::SessionClaim sessionClaim() const override {
        return software::SessionClaim::OffScreen;
    }
    uint32_t tickCount() override { return clock.load(); }
    void sleep(uint32_t milliseconds) override { clock.fetch_add(milliseconds); }

protected:
    std::atomic<uint32_t> clock{10000};
};

// The module's.
OffscreenDisplay& offscreenDisplay();

} // namespace platform::headless
