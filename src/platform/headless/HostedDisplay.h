// The headless display a host process offers (HeadlessDisplay.h), as a display of the software
// renderer: its windows, presented pixels, pump and clock.
#pragma once

#include "platform/headless/HeadlessDisplay.h"
#include "platform/software/Display.h"

namespace platform::headless {

class HostedDisplay final : public software::Display {
public:
    // A display serving through `table`; none (it knows no window, claims nothing) when the table
    // is null, of an older version, shorter than ours or missing a function.
    explicit HostedDisplay(const RvHeadlessDisplay* table);
    // The display the process offers: the host's entry looked up once; none in a real DAW.
    static HostedDisplay& ofProcess();
    static const RvHeadlessDisplay* lookUp();

    bool vouchesFor(const void* handle) override;
    std::unique_ptr<software::DisplayWindow> attach(const void* handle,
                                                    software::DisplayClient& client) override;
    software::SessionClaim sessionClaim() const override;
    uint32_t tickCount() override;
    void sleep(uint32_t milliseconds) override;

private:
    const RvHeadlessDisplay* table;
};

} // namespace platform::headless
