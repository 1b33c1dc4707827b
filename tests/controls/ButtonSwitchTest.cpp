// The on/off button and the horizontal switch: toggling and listener order, slices and the right
// edge, drags that tell the listener once per new position, default clicks and the film strips.
#include "ControlFixtures.h"

#include "platform/Window.h"
#include "toolkit/CHorizontalSwitch.h"
#include "toolkit/COffscreenContext.h"
#include "toolkit/COnOffButton.h"

#include <gtest/gtest.h>

#include <limits>

#ifndef _WIN32
#include "HeadlessControl.h"
#endif

using namespace toolkit;
using testsupport::Journal;
using testsupport::JournalBitmap;

namespace {

// Fixture for the on/off button. The click helper feeds mouse-downs straight to a control, and the
// shared journal records draws, edit begins and ends, value changes and modifier queries in the
// order they happen.
class Buttons : public testsupport::ControlFrame {
protected:
    // Builds a 20 by 20 button at (10,10) with tag 5, which the journal shows as "begin 5" and
    // "end 5". The 20-pixel-wide strip defaults to 40 pixels high, so the on image sits at y 20
    // ("draw 0,20") and the off image at y 0. Idling and clearing the journal drops the first
    // draw, so each test sees only its own events.
    COnOffButton* addButton(int32_t order, int stripHeight = 40) {
        auto* strip = new JournalBitmap(20, stripHeight, journal);
        auto* button = new COnOffButton(CRect(10, 10, 30, 30), &listener, 5, strip, order);
        // Drops the reference taken by new once the button has been given the strip.
        strip->release();
        frame->addView(button);
        frame->idle();
        journal.clear();
        return button;
    }
    // The default point (15,15) lies inside the button's 10..30 square. The context is released
    // right after the call, so every effect the test checks happens during onMouseDown itself.
    void click(CControl* control, int32_t buttons, CPoint where = CPoint(15, 15)) {
        CDrawContext* context = clickContext();
        control->onMouseDown(context, where, buttons);
        context->release();
    }
};

TEST_F(Buttons, ClicksToggleAndTellTheListenerInTheChosenOrder) {
    struct Case {
        const char* name;
        float start;
        int32_t order;
        int32_t buttons;
        int32_t modifierAnswer;
        float end;
        Journal expected;
    };
    // The outcomes match truncating the start value to an integer and then turning zero into 1 and
    // anything else into 0. So 0.7 gives 1, while 1.5 and -1 give 0. Right clicks change nothing
    // and record nothing, and a right click with control is not passed to the modifier query. A
    // modifier answer of 1 ends the click after the query, with the value unchanged.
    const Case cases[] = {
        {"off to on, listener after the redraw", 0.0f, ListenerAfterRedraw, kLeftButton, 0, 1.0f,
         {"draw 0,20", "begin 5", "changed 1", "end 5"}},
        {"on to off", 1.0f, ListenerAfterRedraw, kLeftButton, 0, 0.0f,
         {"draw 0,0", "begin 5", "changed 0", "end 5"}},
        {"listener before the redraw", 0.0f, ListenerBeforeRedraw, kLeftButton, 0, 1.0f,
         {"begin 5", "changed 1", "end 5", "draw 0,20"}},
        {"0.7 is on already and becomes 1", 0.7f, ListenerAfterRedraw, kLeftButton, 0, 1.0f,
         {"draw 0,20", "begin 5", "changed 1", "end 5"}},
        {"1.5 truncates to 1 and turns off", 1.5f, ListenerAfterRedraw, kLeftButton, 0, 0.0f,
         {"draw 0,0", "begin 5", "changed 0", "end 5"}},
        {"-1 counts as on", -1.0f, ListenerAfterRedraw, kLeftButton, 0, 0.0f,
         {"draw 0,0", "begin 5", "changed 0", "end 5"}},
        {"shift asks the listener first, 0 lets the click through", 0.0f, ListenerAfterRedraw,
         kLeftButton | kShiftModifier, 0, 1.0f,
         {"modifier 9", "draw 0,20", "begin 5", "changed 1", "end 5"}},
        {"a listener that takes the modifier click ends it", 0.0f, ListenerAfterRedraw,
         kLeftButton | kAltModifier, 1, 0.0f, {"modifier 33"}},
        {"right click", 0.0f, ListenerAfterRedraw, kRightButton, 0, 0.0f, {}},
        {"right click with control is not asked about", 0.0f, ListenerAfterRedraw,
         kRightButton | kControlModifier, 0, 0.0f, {}},
    };
    // Each case uses a fresh button and removes it at the end, so no value or listener order
    // carries into the next case.
    for (const Case& k : cases) {
        COnOffButton* button = addButton(k.order);
        button->setValue(k.start);
        // Flushes the redraw caused by the start value before the journal is cleared; otherwise
        // the expected journal would begin with a stale draw.
        frame->idle();
        journal.clear();
        // The fixture listener returns this number when it is asked about a click with modifiers;
        // a non-zero answer means it took the click.
        listener.modifierAnswer = k.modifierAnswer;
        click(button, k.buttons);
        EXPECT_EQ(button->getValue(), k.end) << k.name;
        EXPECT_EQ(journal, k.expected) << k.name;
        frame->removeView(button);
    }
}

TEST_F(Buttons, DisabledOrWithoutListenerTheButtonStillBehaves) {
    COnOffButton* button = addButton(ListenerAfterRedraw);
    // A disabled button ignores the click: the value stays 0 and nothing is drawn or reported.
    button->setMouseEnabled(false);
    click(button, kLeftButton);
    EXPECT_EQ(button->getValue(), 0.0f);
    EXPECT_TRUE(journal.empty());

    button->setMouseEnabled(true);
    // Without a listener, the shift click still toggles the button and draws it, but no begin,
    // changed or end line appears.
    button->setListener(nullptr);
    click(button, kLeftButton | kShiftModifier);
    EXPECT_EQ(button->getValue(), 1.0f) << "without a listener nobody takes the modifier click";
    EXPECT_EQ(journal, Journal{"draw 0,20"}) << "redrawn at once, no edit reaches the host";
    // addButton passed ListenerAfterRedraw, and the setter round-trips through the getter.
    EXPECT_EQ(button->getListenerOrder(), ListenerAfterRedraw);
    button->setListenerOrder(ListenerBeforeRedraw);
    EXPECT_EQ(button->getListenerOrder(), ListenerBeforeRedraw);
    // isTypeOf answers true for the class's own name and its bases, and false for the sibling
    // switch class.
    EXPECT_TRUE(button->isTypeOf("COnOffButton"));
    EXPECT_TRUE(button->isTypeOf("CControl"));
    EXPECT_TRUE(button->isTypeOf("CView"));
    EXPECT_FALSE(button->isTypeOf("CHorizontalSwitch"));
}

TEST_F(Buttons, TheStripHalfFollowsTheValueAndTheTransparency) {
    struct Case {
        int stripHeight;
        float value;
        bool transparent;
        const char* expected;
    };
    // A 41-pixel strip still puts the on image at y 20. The value 0.5 draws the off image and 0.51
    // draws the on image, drawn keyed when the button is transparent. NaN draws the off image.
    const Case cases[] = {
        {40, 0.0f, false, "draw 0,0"},  {40, 1.0f, false, "draw 0,20"},
        {41, 1.0f, false, "draw 0,20"}, {40, 0.5f, false, "draw 0,0"},
        {40, 0.51f, true, "keyed 0,20"}, {40, std::numeric_limits<float>::quiet_NaN(), false, "draw 0,0"},
    };
    for (const Case& k : cases) {
        COnOffButton* button = addButton(ListenerAfterRedraw, k.stripHeight);
        button->setValue(k.value);
        button->setTransparency(k.transparent);
        // Drawing straight into a context, instead of idling the frame, gives exactly one journal
        // line per case.
        CDrawContext* context = clickContext();
        button->draw(context);
        context->release();
        EXPECT_EQ(journal, Journal{k.expected}) << k.stripHeight << " " << k.value;
        // The comparison k.value == k.value is false only for NaN.
        if (k.value == k.value) { EXPECT_FALSE(button->isDirty()); } // NaN never equals its drawing
        journal.clear();
        frame->removeView(button);
    }
    // A button with no strip and no listener, drawn into an offscreen context of its own.
    auto* bare = new COnOffButton(CRect(0, 0, 10, 10), nullptr, 0, nullptr);
    COffscreenContext* offscreen = new COffscreenContext(nullptr, 10, 10);
    bare->setValue(1.0f);
    bare->draw(offscreen);
    EXPECT_FALSE(bare->isDirty()) << "no background: nothing drawn, but clean";
    offscreen->release();
    bare->release();
}

// The switch tests reuse the button fixture's click helper, listener and journal.
class Switches : public Buttons {
protected:
    // A switch at x = 20 whose strip is as wide as the switch (20 pixels per position).
    CHorizontalSwitch* addSwitch(int positions, int stripWidth = -1) {
        // The strip stacks one 20 by 20 image per position vertically, so position i is drawn from
        // y 20·i.
        if (stripWidth < 0) stripWidth = 20 * positions;
        auto* strip = new JournalBitmap(stripWidth, 20 * positions, journal);
        // The switch spans x 20 to 20 + 20·positions and y 40 to 60. Tag 2 appears in the journal
        // as "begin 2" and "end 2".
        auto* control = new CHorizontalSwitch(CRect(20, 40, 20 + 20 * positions, 60), &listener, 2,
                                              strip, positions, 20, positions, CPoint(0, 0));
        strip->release();
        frame->addView(control);
        frame->idle();
        journal.clear();
        return control;
    }
};

TEST_F(Switches, AClickPicksTheSliceUnderThePointerAndTheRightEdgeClamps) {
    CHorizontalSwitch* control = addSwitch(4);
    // Before any click, the default value is 0.
    EXPECT_EQ(control->getDefaultValue(), 0.0f);
    struct Case {
        int offset;
        float value;
    };
    // Offsets are measured from the switch's left edge at x 20. Each 20-pixel slice i gives i/3
    // with four positions; for example, offset 45 lies in slice 2 and gives 2/3. Offset 80, the
    // right edge, and 200 clamp to 1, and -7 gives 0. The final repeat of 60 checks that an
    // unchanged position reports nothing.
    const Case cases[] = {{0, 0.0f},       {19, 0.0f},       {20, 1.0f / 3},  {39, 1.0f / 3},
                          {40, 2.0f / 3},  {59, 2.0f / 3},   {60, 1.0f},      {80, 1.0f},
                          {-7, 0.0f},      {200, 1.0f},      {60, 1.0f}};
    // Tracks the value of the previous click, because a click that lands on the current position
    // records only begin and end.
    float previous = 0.0f;
    for (const Case& k : cases) {
        journal.clear();
        click(control, kLeftButton, CPoint(20 + k.offset, 50));
        EXPECT_FLOAT_EQ(control->getValue(), k.value) << "offset " << k.offset;
        Journal expected{"begin 2"};
        if (k.value != previous) {
            char line[32];
            // The journal prints values with %.4g, so 1/3 reads "changed 0.3333".
            std::snprintf(line, sizeof line, "changed %.4g", double(k.value));
            expected.push_back(line);
        }
        // Rounds 3·value to the nearest image: 2/3 gives 2.0 + 0.5, truncated to 2, which is "draw
        // 0,40". The expected journal has the change before the draw.
        const int frameIndex = int(3 * k.value + 0.5f);
        if (k.value != previous) expected.push_back("draw 0," + std::to_string(20 * frameIndex));
        expected.push_back("end 2");
        EXPECT_EQ(journal, expected) << "offset " << k.offset << ": told only of a new position";
        previous = k.value;
    }
}

TEST_F(Switches, ControlClickSetsTheDefaultWithoutADrag) {
    CHorizontalSwitch* control = addSwitch(3);
    // With three positions the switch spans 20..80; x 75 is offset 55, which is slice 2 and would
    // give 1. The control click asks the listener (answer 0) and sets the default 0.5 instead,
    // with no draw line.
    control->setDefaultValue(0.5f);
    click(control, kLeftButton | kControlModifier, CPoint(75, 50));
    EXPECT_EQ(control->getValue(), 0.5f) << "the default, not the slice under the pointer";
    EXPECT_EQ(journal, (Journal{"modifier 17", "begin 2", "changed 0.5", "end 2"}));
    // Flushes the redraw left pending by the default click, so the next journal starts empty.
    frame->idle(); // a default click does not redraw by itself
    journal.clear();
    // Offset 5 would pick slice 0, but the control click uses the default again. The value is
    // already 0.5, so no changed line appears.
    click(control, kLeftButton | kControlModifier, CPoint(25, 50));
    EXPECT_EQ(journal, (Journal{"modifier 17", "begin 2", "end 2"})) << "already there: no change";

    // Now the listener takes the control click, so only the query is recorded and the value stays
    // 0.5.
    listener.modifierAnswer = 1;
    journal.clear();
    click(control, kLeftButton | kControlModifier, CPoint(75, 50));
    EXPECT_EQ(journal, Journal{"modifier 17"}) << "the listener took the click";
    EXPECT_EQ(control->getValue(), 0.5f);
}

TEST_F(Switches, IgnoredClicks) {
    CHorizontalSwitch* control = addSwitch(4);
    // Neither the right click nor the left click on the disabled switch leaves any trace.
    click(control, kRightButton, CPoint(70, 50));
    control->setMouseEnabled(false);
    click(control, kLeftButton, CPoint(70, 50));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(control->getValue(), 0.0f);

    // Without a background, or with fewer than two positions, there is nothing to pick.
    auto* bare = new CHorizontalSwitch(CRect(0, 0, 80, 20), &listener, 3, nullptr, 4, 20, 4);
    // The single-position switch draws a 20 by 20 strip, one image.
    auto* strip = new JournalBitmap(20, 20, journal);
    auto* single = new CHorizontalSwitch(CRect(0, 0, 20, 20), &listener, 4, strip, 1, 20, 1);
    strip->release();
    // Both switches are placed in the frame before they are clicked, like the other switches in
    // these tests.
    frame->addView(bare);
    frame->addView(single);
    click(bare, kLeftButton, CPoint(50, 10));
    click(single, kLeftButton, CPoint(10, 10));
    EXPECT_TRUE(journal.empty());
    // isTypeOf follows the class chain: true for the switch and its bases, false for the on/off
    // button.
    EXPECT_TRUE(bare->isTypeOf("CHorizontalSwitch"));
    EXPECT_TRUE(bare->isTypeOf("CControl"));
    EXPECT_FALSE(bare->isTypeOf("COnOffButton"));
}

TEST_F(Switches, TheFrameShownFollowsTheValue) {
    struct Case {
        int positions;
        float value;
        bool transparent;
        const char* expected;
    };
    // Worked values: with four positions, 0.625 gives 3·0.625 = 1.875, which rounds to image 2 at
    // y 40, and 1/3 gives image 1 at y 20. With three positions, 0.5 gives 2·0.5 = image 1, and
    // 0.24 gives 0.48, image 0, drawn keyed when transparent. 5 clamps to the last image and -2 to
    // the first; NaN draws image 0.
    const Case cases[] = {
        {4, 0.625f, false, "draw 0,40"}, {4, 1.0f / 3, false, "draw 0,20"},
        {3, 0.5f, false, "draw 0,20"},   {3, 0.24f, true, "keyed 0,0"},
        {4, 1.0f, false, "draw 0,60"},   {4, 5.0f, false, "draw 0,60"},
        {4, -2.0f, false, "draw 0,0"},   {4, std::numeric_limits<float>::quiet_NaN(), false, "draw 0,0"},
    };
    for (const Case& k : cases) {
        CHorizontalSwitch* control = addSwitch(k.positions);
        control->setValue(k.value);
        control->setTransparency(k.transparent);
        // Draws straight into a context so the journal holds only this draw.
        CDrawContext* context = clickContext();
        control->draw(context);
        context->release();
        EXPECT_EQ(journal, Journal{k.expected}) << k.positions << " " << k.value;
        if (k.value == k.value) { EXPECT_FALSE(control->isDirty()); } // NaN never equals its drawing
        frame->removeView(control);
        journal.clear();
    }
}

#ifndef _WIN32
namespace headless = platform::headless;

// The scripted mouse: the pointer moves across the positions while the button stays down, and
// the drag ends when the button is released or a modifier changes.
TEST_F(Switches, ADragTellsTheListenerOncePerNewPosition) {
    CHorizontalSwitch* control = addSwitch(4);
    // Scheduled mouse states use screen coordinates, so every frame offset below is added to the
    // window's left and top.
    const platform::IRect window = platform::windowScreenRect(frame->getSystemWindow());
    struct Case {
        const char* name;
        platform::RawMouseState last; // the state that ends the drag
        Journal expected;
    };
    // Left as constructed and used as the button-up state that ends the first case.
    platform::RawMouseState released;
    platform::RawMouseState shifted;
    // The button stays down but shift is added, so the drag ends on the modifier change rather
    // than on a release.
    shifted.primary = true;
    shifted.shift = true;
    // Both endings give the same journal: one changed line per new slice, each followed by its
    // draw, then a single end.
    const Case cases[] = {
        {"ended by the release", released,
         {"begin 2", "changed 0.3333", "draw 0,20", "changed 0.6667", "draw 0,40", "changed 1",
          "draw 0,60", "end 2"}},
        {"ended by a modifier", shifted,
         {"begin 2", "changed 0.3333", "draw 0,20", "changed 0.6667", "draw 0,40", "changed 1",
          "draw 0,60", "end 2"}},
    };
    for (const Case& k : cases) {
        // Starts each case at position 0, with the journal cleared after the idle so no earlier
        // draw remains.
        control->setValue(0.0f);
        frame->idle();
        journal.clear();
        platform::RawMouseState down;
        down.primary = true;
        // Schedule times are counted from the headless clock's current tick.
        const uint32_t now = platform::tickCount();
        const int y = window.top + 50;
        // Two steps inside each slice, then beyond the right edge (still the last position).
        const int xs[] = {30, 45, 52, 65, 71, 90, 105, 150};
        // States fire 10 ticks apart, starting 5 ticks after now.
        uint32_t at = now + 5;
        for (int x : xs) {
            headless::scheduleMouseState(at, down, window.left + x, y);
            at += 10;
        }
        // The ending state, still at x 150 so the value stays 1.
        headless::scheduleMouseState(at, k.last, window.left + 150, y);
        // After the end a later move must not reach the switch any more.
        headless::scheduleMouseState(at + 5, down, window.left + 25, y);
        headless::scheduleMouseState(at + 6, released, window.left + 25, y);
        // The press at frame x 25 is offset 5, slice 0, which is the current value, so it adds
        // only "begin 2". The scripted drag runs inside this call, and the journal is complete
        // when it returns.
        testsupport::mouseDown(frame->getSystemWindow(), 25, 50, testsupport::Button::Left);
        EXPECT_EQ(journal, k.expected) << k.name;
        EXPECT_EQ(control->getValue(), 1.0f) << k.name;
        // Moves the clock past the two trailing scheduled states and resets the mouse, so the next
        // case starts with no pending input.
        headless::advanceClock(50);
        headless::setMouseState({});
    }
}
#endif

} // namespace
