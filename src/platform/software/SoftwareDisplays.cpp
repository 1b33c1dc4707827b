#include "platform/software/Displays.h"

namespace platform::software {
namespace {

const std::vector<Display*>& chosen() {
    static const std::vector<Display*> list = moduleDisplays();
    return list;
}

} // namespace

std::span<Display* const> displays() { return chosen(); }

Display& sessionDisplay() {
    Display* best = nullptr;
    SessionClaim strongest = SessionClaim::None;
    for (Display* d : chosen()) {
        const SessionClaim claim = d->sessionClaim();
        if (!best || claim > strongest) {
            best = d;
            strongest = claim;
        }
    }
    return *best;
}

} // namespace platform::software
