/*
 * Implements the host's side of CLAP event lists. InputEvents builds parameter-value and gesture
 * events and hands them to the plug-in through a clap_input_events whose ctx is the object itself.
 * OutputEvents takes the events the plug-in pushes and copies each into a StoredEvent. It counts
 * suspect events as malformed, and paramEvents returns the readable parameter events.
 */
#include "clap/ClapEvents.h"

#include <algorithm>
#include <cstring>

namespace vuhost {

namespace {
// An event larger than this is taken to be a garbage size.
constexpr uint32_t kMaxEventBytes = 64 * 1024;
} // namespace

// The storage is rounded up to whole 8-byte words and is never smaller than the header, so
// header() can always be read. For example, 20 bytes gives 3 words. Only length bytes are copied,
// and the rest stays zero.
StoredEvent::StoredEvent(const void* bytes, std::size_t length)
    : words_((std::max(length, sizeof(clap_event_header)) + sizeof(uint64_t) - 1) /
             sizeof(uint64_t)) {
    std::memcpy(words_.data(), bytes, length);
}

// The list's ctx is this object, so the object must stay where it is while the plug-in holds the
// list.
InputEvents::InputEvents() : list_{this, &InputEvents::sizeOf, &InputEvents::get} {}

void InputEvents::addValue(clap_id param, uint32_t time, double value, void* cookie) {
    clap_event_param_value event{};
    event.header = {sizeof event, time, kClapCoreEventSpace, kClapEventParamValue, 0};
    event.param_id = param;
    event.cookie = cookie;
    // Note id, port, channel and key are set to -1, the CLAP wildcard, so the value applies to the
    // parameter as a whole.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    add(event);
}

void InputEvents::addGesture(clap_id param, uint32_t time, bool begin) {
    clap_event_param_gesture event{};
    event.header = {sizeof event, time, kClapCoreEventSpace,
                    begin ? kClapEventParamGestureBegin : kClapEventParamGestureEnd, 0};
    event.param_id = param;
    add(event);
}

uint32_t CLAP_CALL InputEvents::sizeOf(const clap_input_events* list) {
    return static_cast<uint32_t>(static_cast<const InputEvents*>(list->ctx)->events_.size());
}

const clap_event_header* CLAP_CALL InputEvents::get(const clap_input_events* list, uint32_t index) {
    const auto* self = static_cast<const InputEvents*>(list->ctx);
    // An index past the end gives null rather than reading outside the list.
    return index < self->events_.size() ? &self->events_[index].header() : nullptr;
}

OutputEvents::OutputEvents() : list_{this, &OutputEvents::tryPush} {}

bool CLAP_CALL OutputEvents::tryPush(const clap_output_events* list,
                                     const clap_event_header* event) {
    auto* self = static_cast<OutputEvents*>(list->ctx);
    // An event that is null, smaller than a header or larger than 64 KiB is refused and counted as
    // malformed.
    if (event == nullptr || event->size < sizeof(clap_event_header) ||
        event->size > kMaxEventBytes) {
        ++self->malformed_;
        return false;
    }
    // When the list is full, the event is refused but not counted as malformed.
    if (self->events_.size() >= self->capacity_) return false;
    // An event out of time order is counted as malformed but still stored. So is a core parameter
    // event too short for its type.
    if (!self->events_.empty() && event->time < self->events_.back().header().time)
        ++self->malformed_;
    if (event->space_id == kClapCoreEventSpace &&
        ((event->type == kClapEventParamValue && event->size < sizeof(clap_event_param_value)) ||
         ((event->type == kClapEventParamGestureBegin ||
           event->type == kClapEventParamGestureEnd) &&
          event->size < sizeof(clap_event_param_gesture))))
        ++self->malformed_;
    self->events_.emplace_back(event, event->size);
    return true;
}

std::vector<OutputEvents::ParamEvent> OutputEvents::paramEvents() const {
    std::vector<ParamEvent> out;
    for (const StoredEvent& e : events_) {
        const clap_event_header& h = e.header();
        if (h.space_id != kClapCoreEventSpace) continue;
        // Only core-space events of the full size for their type are returned, so no field is read
        // past what was stored. Gestures carry a value of 0.
        if (h.type == kClapEventParamValue && h.size >= sizeof(clap_event_param_value)) {
            const auto& v = e.as<clap_event_param_value>();
            out.push_back({h.type, h.time, v.param_id, v.value});
        } else if ((h.type == kClapEventParamGestureBegin || h.type == kClapEventParamGestureEnd) &&
                   h.size >= sizeof(clap_event_param_gesture)) {
            out.push_back({h.type, h.time, e.as<clap_event_param_gesture>().param_id, 0.0});
        }
    }
    return out;
}

} // namespace vuhost
