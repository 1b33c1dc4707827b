// The X11 window's input queue as a control's mouse loop sees it: the loop runs inside the
// delivery of its press and reads the pointer on every pass, while the events that came after the
// press wait in the queue.
#include "platform/x11/X11PointerQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::RawMouseState;
using platform::x11::PointerQueue;
using Kind = PointerQueue::Kind;

constexpr uint16_t kShift = 1, kControl = 4, kMod1 = 8, kButton1 = 0x100, kButton3 = 0x400;

// Records what is delivered; a press may run a loop of its own.
struct Recorder final : PointerQueue::Receiver {
    std::vector<std::string> log;
    std::function<void(uint32_t button)> loop;
    void pressed(int32_t x, int32_t y, uint32_t button) override {
        log.push_back("press " + std::to_string(button) + " at " + std::to_string(x) + "," +
                      std::to_string(y));
        if (loop) loop(button);
    }
    void keyed(uint32_t keysym, uint16_t) override { log.push_back("key " + std::to_string(keysym)); }
    void focusLost() override { log.push_back("focus lost"); }
};

PointerQueue::Event press(uint32_t button, int32_t x, int32_t y, uint16_t state = 0) {
    return {Kind::Press, x, y, button, state};
}
PointerQueue::Event release(uint32_t button, int32_t x, int32_t y, uint16_t state) {
    return {Kind::Release, x, y, button, state};
}
PointerQueue::Event motion(int32_t x, int32_t y, uint16_t state) {
    return {Kind::Motion, x, y, 0, state};
}

TEST(X11PointerQueue, ALoopFollowsTheMovesToTheReleaseAndSeesTheLastPlaceBeforeIt) {
    PointerQueue queue;
    queue.push(press(1, 10, 5));
    queue.push(motion(20, 5, kButton1));
    queue.push(motion(30, 6, kButton1));
    queue.push(release(1, 31, 6, kButton1));
    queue.push(motion(90, 90, 0)); // after the release: not the loop's
    Recorder recorder;
    std::vector<std::string> passes;
    recorder.loop = [&](uint32_t) {
        for (int pass = 0; pass < 6; ++pass) {
            int32_t x = 0, y = 0;
            queue.readPosition(x, y);
            const RawMouseState state = queue.readButtons();
            passes.push_back(std::to_string(x) + "," + std::to_string(y) +
                             (state.primary ? " down" : " up"));
            if (!state.primary) break;
        }
    };
    queue.deliver(recorder);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"press 1 at 10,5"});
    // The press itself, the moves (read as the position, the buttons not yet taken), then the
    // release at the last place the loop saw.
    EXPECT_EQ(passes, (std::vector<std::string>{"30,6 down", "30,6 down", "30,6 up"}));
    int32_t x = 0, y = 0;
    queue.readPosition(x, y);
    EXPECT_EQ(x, 90) << "the move after the release is the delivery's";
}

TEST(X11PointerQueue, AnotherButtonEndsTheLoopAndItsPressIsDeliveredAfterIt) {
    PointerQueue queue;
    queue.push(press(1, 30, 10));
    queue.push(press(3, 30, 10, kButton1));
    queue.push(release(3, 30, 10, kButton1 | kButton3));
    queue.push(release(1, 100, 10, kButton1));
    Recorder recorder;
    std::vector<RawMouseState> seen;
    recorder.loop = [&](uint32_t button) {
        if (button != 1) return;
        seen.push_back(queue.readButtons()); // the press's own state
        seen.push_back(queue.readButtons()); // the other button went down: the loop ends
    };
    queue.deliver(recorder);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].primary && !seen[0].secondary);
    EXPECT_TRUE(seen[1].primary && seen[1].secondary);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"press 1 at 30,10", "press 3 at 30,10"}));
}

TEST(X11PointerQueue, KeysAndFocusLossesWaitForTheirDeliveryInOrder) {
    PointerQueue queue;
    queue.push(press(1, 1, 1));
    queue.push({Kind::Key, 0, 0, 'x', kShift});
    queue.push({Kind::FocusLost, 0, 0, 0, 0});
    queue.push(motion(5, 5, kButton1));
    queue.push(release(1, 5, 5, kButton1));
    queue.push({Kind::Key, 0, 0, 'y', 0});
    Recorder recorder;
    recorder.loop = [&](uint32_t) {
        for (int pass = 0; pass < 5 && queue.readButtons().primary; ++pass) {
            int32_t x = 0, y = 0;
            queue.readPosition(x, y);
        }
    };
    queue.deliver(recorder);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"press 1 at 1,1", "key 120", "focus lost", "key 121"}));
}

TEST(X11PointerQueue, TheStateMaskGivesTheModifiersAndTheButtonsBeforeTheEvent) {
    const struct {
        PointerQueue::Event event;
        RawMouseState expected;
    } cases[] = {
        {press(1, 0, 0, kShift | kControl), {true, false, false, true, true, false}},
        {press(3, 0, 0, kMod1 | kButton1), {true, true, false, false, false, true}},
        {press(2, 0, 0, 0), {false, false, true, false, false, false}},
        {release(1, 0, 0, kButton1 | kButton3), {false, true, false, false, false, false}},
        {motion(0, 0, kButton3 | kShift), {false, true, false, true, false, false}},
    };
    for (const auto& c : cases) {
        PointerQueue queue;
        queue.push(c.event);
        const RawMouseState s = queue.readButtons();
        const RawMouseState& e = c.expected;
        EXPECT_EQ(s.primary, e.primary);
        EXPECT_EQ(s.secondary, e.secondary);
        EXPECT_EQ(s.middle, e.middle);
        EXPECT_EQ(s.shift, e.shift);
        EXPECT_EQ(s.control, e.control);
        EXPECT_EQ(s.alt, e.alt);
    }
    // A key changes the modifiers once it is delivered, never the buttons.
    PointerQueue queue;
    queue.push(press(1, 0, 0));
    queue.push({Kind::Key, 0, 0, 'a', kControl | kButton1});
    Recorder recorder;
    queue.deliver(recorder);
    const RawMouseState s = queue.readButtons();
    EXPECT_TRUE(s.control);
    EXPECT_TRUE(s.primary) << "the press's button, not the key's mask";
}

} // namespace
