/*
 * A single-producer, single-consumer ring: add alone writes tail and sendTo alone writes head.
 * Both counters run free and wrap around 32 bits, and a slot is a counter modulo the capacity. The
 * release store of each counter, paired with the other side's acquire load, makes a slot's
 * contents visible before the slot counts as filled or freed.
 */
#include "plugin/clap/OutgoingEvents.h"

namespace clap {

bool OutgoingEvents::add(const Change& change) {
    const uint32_t t = tail.load(std::memory_order_relaxed);
    // Unsigned subtraction keeps the full test right across the wrap: tail 3 and head 4294967043
    // differ by 256.
    if (t - head.load(std::memory_order_acquire) == kCapacity) return false;
    ring[t % kCapacity] = change;
    tail.store(t + 1, std::memory_order_release);
    return true;
}

bool OutgoingEvents::empty() const {
    return head.load(std::memory_order_acquire) == tail.load(std::memory_order_acquire);
}

void OutgoingEvents::sendTo(const clap_output_events* out, uint32_t time) {
    uint32_t h = head.load(std::memory_order_relaxed);
    const uint32_t t = tail.load(std::memory_order_acquire);
    if (h == t || out == nullptr || out->try_push == nullptr) return; // the usual block: nothing
    for (; h != t; ++h) {
        const Change& c = ring[h % kCapacity];
        bool taken;
        if (c.type == kClapEventParamValue) {
            clap_event_param_value event{};
            event.header = {sizeof event, time, kClapCoreEventSpace, c.type, 0};
            event.param_id = c.param;
            event.note_id = -1;
            event.port_index = event.channel = event.key = -1;
            event.value = c.value;
            taken = out->try_push(out, &event.header);
        } else {
            clap_event_param_gesture event{};
            event.header = {sizeof event, time, kClapCoreEventSpace, c.type, 0};
            event.param_id = c.param;
            taken = out->try_push(out, &event.header);
        }
        // The first refused change stops the loop; head moves only past changes the host took, so
        // the refused one is tried again next time.
        if (!taken) break;
    }
    head.store(h, std::memory_order_release);
}

} // namespace clap
