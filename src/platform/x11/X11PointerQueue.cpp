/*
 * Keeps an editor window's input events in arrival order and lets a mouse loop, running inside the
 * delivery of a press, read the pointer from them. `push` appends events and `deliver` drains the
 * queue, applying each event to the tracked buttons, modifiers and position and handing presses,
 * keys and focus losses to the receiver. While `pressed` runs, `readPosition` and `readButtons`
 * take moves and releases off the front of the queue ahead of delivery; keys and focus losses are
 * stepped over. The `freshPress` and `moved` flags pace those reads so that a loop sees the press
 * first and the last position before a release.
 */
#include "platform/x11/X11PointerQueue.h"

#include <xcb/xproto.h>

namespace platform::x11 {
namespace {

void applyModifiers(RawMouseState& state, uint16_t mask) {
    state.shift = (mask & XCB_MOD_MASK_SHIFT) != 0;
    state.control = (mask & XCB_MOD_MASK_CONTROL) != 0;
    state.alt = (mask & XCB_MOD_MASK_1) != 0;
}

void applyButtons(RawMouseState& state, uint16_t mask) {
    state.primary = (mask & XCB_BUTTON_MASK_1) != 0;
    state.middle = (mask & XCB_BUTTON_MASK_2) != 0;
    state.secondary = (mask & XCB_BUTTON_MASK_3) != 0;
}

void setButton(RawMouseState& state, uint32_t button, bool down) {
    if (button == 1)
        state.primary = down;
    else if (button == 2)
        state.middle = down;
    else if (button == 3)
        state.secondary = down;
}

bool waitsForDelivery(PointerQueue::Kind kind) {
    return kind == PointerQueue::Kind::Key || kind == PointerQueue::Kind::FocusLost;
}

} // namespace

void PointerQueue::apply(const Event& event) {
    // A focus loss carries no state mask, so it changes nothing here.
    if (event.kind == Kind::FocusLost) return;
    applyModifiers(buttons, event.state);
    // A key changes only the modifiers; its coordinates are not taken as the pointer's position.
    if (event.kind == Kind::Key) return;
    // The mask holds the buttons from before the event, so a press of button 1 first clears
    // primary from the mask and is then set by its detail.
    applyButtons(buttons, event.state); // the buttons before the event...
    if (event.kind == Kind::Press) setButton(buttons, event.detail, true); // ...and its own
    if (event.kind == Kind::Release) setButton(buttons, event.detail, false);
    pointerAt[0] = event.x;
    pointerAt[1] = event.y;
}

void PointerQueue::deliver(Receiver& receiver) {
    while (!queue.empty()) {
        // The event leaves the queue before the receiver runs, so the receiver's own reads never
        // apply it a second time; a loop inside `pressed` may erase later events, and the while
        // loop goes on with whatever remains.
        const Event event = queue.front();
        queue.pop_front();
        apply(event);
        switch (event.kind) {
        case Kind::Press:
            // The first button read inside `pressed` then returns this press's state without
            // taking anything from the queue; the flag is cleared after the call so that no later
            // read mistakes it for a fresh press.
            freshPress = true;
            moved = false;
            receiver.pressed(event.x, event.y, event.detail);
            freshPress = false;
            break;
        case Kind::Key:
            receiver.keyed(event.detail, event.state);
            break;
        case Kind::FocusLost:
            receiver.focusLost();
            break;
        // Releases and moves only changed the state in `apply`.
        default:
            break;
        }
    }
}

const RawMouseState& PointerQueue::readButtons() {
    if (freshPress) {
        freshPress = false;
        return buttons;
    }
    // Once a position read has moved the pointer, this read leaves a waiting release queued, so
    // the loop makes one pass at the new place. With Motion(10,10) then Release queued,
    // readPosition takes the motion, readButtons still reports the button held, and the next
    // readButtons takes the release.
    if (moved) {
        moved = false;
        return buttons;
    }
    // The pointer's events are taken up to the next button. A press (another button during a
    // loop) changes the state the loop sees, and stays queued for its own delivery.
    for (auto it = queue.begin(); it != queue.end();) {
        if (waitsForDelivery(it->kind)) {
            ++it;
            continue;
        }
        apply(*it);
        // The press is applied but left queued, so that `deliver` still hands it to the receiver.
        if (it->kind == Kind::Press) break;
        // Motions are applied and erased as the scan passes them; a release is the last event
        // taken.
        const bool release = it->kind == Kind::Release;
        it = queue.erase(it);
        if (release) break;
    }
    return buttons;
}

void PointerQueue::readPosition(int32_t& x, int32_t& y) {
    const int32_t before[2] = {pointerAt[0], pointerAt[1]};
    for (auto it = queue.begin(); it != queue.end();) {
        if (waitsForDelivery(it->kind)) {
            ++it;
        } else if (it->kind == Kind::Motion) {
            apply(*it);
            it = queue.erase(it);
        } else {
            break;
        }
    }
    // A change here makes the next button read hold back a release.
    if (pointerAt[0] != before[0] || pointerAt[1] != before[1]) moved = true;
    x = pointerAt[0];
    y = pointerAt[1];
}

} // namespace platform::x11
