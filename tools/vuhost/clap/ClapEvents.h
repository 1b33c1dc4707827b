// Event lists of our CLAP host: the events given to a block (or a flush) and those the plug-in
// sends back. Each event is kept as a copy of its bytes, aligned for any field it holds.
#pragma once

#include "plugin/clap/ClapAbi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vuhost {

// A copy of one event's bytes (at least a header's worth of storage, zero where not copied).
class StoredEvent {
public:
    StoredEvent(const void* bytes, std::size_t length);
    const clap_event_header& header() const {
        return *reinterpret_cast<const clap_event_header*>(words_.data());
    }
    template <typename Event> const Event& as() const {
        return *reinterpret_cast<const Event*>(words_.data());
    }

private:
    std::vector<uint64_t> words_;
};

// Events for the plug-in, in the order added (the host keeps them in time order).
class InputEvents {
public:
    InputEvents();
    InputEvents(const InputEvents&) = delete;
    InputEvents& operator=(const InputEvents&) = delete;

    const clap_input_events* list() const { return &list_; }
    // Any bytes as an event: the header's size field may say what it likes.
    void addBytes(const void* event, std::size_t length) { events_.emplace_back(event, length); }
    template <typename Event> void add(const Event& event) { addBytes(&event, sizeof event); }
    void addValue(clap_id param, uint32_t time, double value, void* cookie = nullptr);
    void addGesture(clap_id param, uint32_t time, bool begin);
    void clear() { events_.clear(); }
    std::size_t size() const { return events_.size(); }

private:
    static uint32_t CLAP_CALL sizeOf(const clap_input_events* list);
    static const clap_event_header* CLAP_CALL get(const clap_input_events* list, uint32_t index);

    clap_input_events list_;
    std::vector<StoredEvent> events_;
};

// What the plug-in pushed, copied as the interface requires. With a capacity, pushes beyond it
// are refused (answered false), as a full host queue would.
class OutputEvents {
public:
    // A parameter event in plain terms: a value, a gesture's begin or its end.
    struct ParamEvent {
        uint16_t type;
        uint32_t time;
        clap_id param;
        double value; // for values only
        bool operator==(const ParamEvent&) const = default;
    };

    OutputEvents();
    OutputEvents(const OutputEvents&) = delete;
    OutputEvents& operator=(const OutputEvents&) = delete;

    const clap_output_events* list() const { return &list_; }
    void setCapacity(std::size_t capacity) { capacity_ = capacity; }
    const std::vector<StoredEvent>& events() const { return events_; }
    // The core-space parameter events among them, in order.
    std::vector<ParamEvent> paramEvents() const;
    // Events that broke the rules: shorter than their type needs, or out of time order.
    int malformed() const { return malformed_; }
    void clear() {
        events_.clear();
        malformed_ = 0;
    }

private:
    static bool CLAP_CALL tryPush(const clap_output_events* list, const clap_event_header* event);

    clap_output_events list_;
    std::vector<StoredEvent> events_;
    std::size_t capacity_ = SIZE_MAX;
    int malformed_ = 0;
};

} // namespace vuhost
