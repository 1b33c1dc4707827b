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

namespace platform {

std::optional<double> systemScale(void* parent) {
    using namespace software;
    if (parent != nullptr) {
        for (Display* d : displays())
            if (d->vouchesFor(parent)) return d->screenScale(parent);
        return std::nullopt;
    }
    // No window yet. A host that offers a display of its own shows the editor there; otherwise
    // the screen of the first display that knows one.
    Display& session = sessionDisplay();
    if (session.sessionClaim() >= SessionClaim::Host) return session.screenScale(nullptr);
    for (Display* d : displays())
        if (const std::optional<double> factor = d->screenScale(nullptr)) return factor;
    return std::nullopt;
}

} // namespace platform
