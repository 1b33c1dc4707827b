// Parameter changes and gestures of the editor on their way to the host. The editor adds them on
// the main thread; process or a flush (one at a time) hands them to the host's output list. A
// fixed ring of atomics: adding and taking never allocate, lock or wait. When the host takes
// nothing for a long time the ring fills and further changes are dropped (the effect already has
// them; only the host's record of them is lost).
#pragma once

#include "plugin/clap/ClapAbi.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace clap {

class OutgoingEvents {
public:
    struct Change {
        uint16_t type; // value, gesture begin or gesture end
        clap_id param;
        double value;
    };

    // Main thread. False when the ring is full.
    bool add(const Change& change);
    // The thread of process or flush: every waiting change to the host's list, in order, at
    // frame `time`. A change the list refuses stays for the next call.
    void sendTo(const clap_output_events* out, uint32_t time);
    bool empty() const;

private:
    static constexpr uint32_t kCapacity = 256; // a power of two
    std::array<Change, kCapacity> ring{};
    std::atomic<uint32_t> head{0}; // next to take, written by the taker
    std::atomic<uint32_t> tail{0}; // next to fill, written by the adder
};

} // namespace clap
