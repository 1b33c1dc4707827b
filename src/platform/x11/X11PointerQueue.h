// The input events of an editor's window on an X server, in their order, as a mouse loop sees
// them. A control that follows a held button loops inside the delivery of its press, reading the
// pointer on every pass: the events that come meanwhile wait here for those reads (and for the
// next delivery) instead of being delivered in the middle of the loop.
#pragma once

#include "platform/Input.h"

#include <cstdint>
#include <deque>

namespace platform::x11 {

class PointerQueue {
public:
    enum class Kind { Press, Release, Motion, Key, FocusLost };
    struct Event {
        Kind kind;
        int32_t x, y;    // window coordinates
        uint32_t detail; // button or keysym
        uint16_t state;  // the modifiers and buttons before the event (X's state mask)
    };
    // Where delivered events go.
    class Receiver {
    public:
        virtual void pressed(int32_t x, int32_t y, uint32_t button) = 0;
        // A key went down; `state` is X's state mask of the modifiers at that moment.
        virtual void keyed(uint32_t keysym, uint16_t state) = 0;
        virtual void focusLost() = 0;

    protected:
        ~Receiver() = default;
    };

    void push(const Event& event) { queue.push_back(event); }
    // Delivers every waiting event in its order: presses, keys and focus losses to the receiver
    // (releases and moves only change the pointer state).
    void deliver(Receiver& receiver);

    // The pointer as a mouse loop sees it. The first button read after a delivered press is the
    // state of that press; a position read takes the moves that wait; a button read takes a
    // release once the position before it was read, so a loop that reads the position, then the
    // buttons, sees the last place before the release. Another button going down ends a loop too:
    // its press changes the state and stays queued. Keys and focus changes wait for delivery.
    const RawMouseState& readButtons();
    void readPosition(int32_t& x, int32_t& y);

private:
    void apply(const Event& event);

    std::deque<Event> queue;
    RawMouseState buttons;
    int32_t pointerAt[2] = {0, 0};
    bool freshPress = false; // a press was delivered and its state not read yet
    bool moved = false;      // a position read moved the pointer since the last button read
};

} // namespace platform::x11
