#include "platform/headless/OffscreenDisplay.h"

#include <atomic>

namespace platform::headless {
namespace {

class OffscreenDisplay final : public software::Display {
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

private:
    std::atomic<uint32_t> clock{10000};
};

} // namespace

software::Display& offscreenDisplay() {
    static OffscreenDisplay display;
    return display;
}

} // namespace platform::headless
