#include "platform/software/Displays.h"
#include "platform/Lasting.h"

namespace platform::software {
namespace {

struct Chosen {
    const std::vector<Display*> list = moduleDisplays();
};
constinit Lasting<Chosen> chosenList;

const std::vector<Display*>& chosen() { return chosenList->list; }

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
    }
    // No host window of a display (none yet, or one of our own windows): the session's display
    // when it knows a factor (a host's own display knows its virtual screen's), else the first
    // display that knows one for its default screen.
    Display& session = sessionDisplay();
    if (const std::optional<double> factor = session.screenScale(nullptr)) return factor;
    for (Display* d : displays())
        if (const std::optional<double> factor = d->screenScale(nullptr)) return factor;
    return std::nullopt;
}

} // namespace platform
