// The user's side of the editor on the headless backend: clicks on the switches and buttons
// reaching the effect and the host, the size button's rebuild inside its own click, label edits,
// the label's drawing and the pacing of idle steps. Mouse, keyboard and clock are scripted.
#include "ChunkBuilder.h"
#include "EditorFixture.h"

#include "editor/OrvaneUserLabel.h"
#include "HeadlessControl.h"

#include <algorithm>
#include <cstring>
#include <string>

using testeditor::EditorWindow;
using toolkit::CRect;
namespace headless = platform::headless;

namespace {

// One host callback reduced to what the editor tests compare. The defaulted equality covers all
// three fields, so whole call sequences compare with EXPECT_EQ, and std::unique in withoutRepeats
// merges only exact neighbours.
struct HostCall {
    VstInt32 opcode, index;
    float opt;
    friend bool operator==(const HostCall&, const HostCall&) = default;
};

// Lets gtest print a mismatched sequence call by call instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const HostCall& c) {
    return out << "{" << c.opcode << " " << c.index << " " << c.opt << "}";
}

// Adds scripted input to the window fixture. The headless clock and mouse are reset before each
// test, so pacing and button state never carry over from an earlier test.
class EditorInput : public EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        headless::setClock(100000);
        headless::setMouseState({});
    }
    // A left click at a frame point; the button goes up 30 ms later (the switches follow the
    // mouse until then).
    void click(int x, int y, bool control = false) {
        // The button is marked held before the press, so a control's mouse loop that polls the
        // mouse state sees it down from its first pass.
        platform::RawMouseState held;
        held.control = control;
        headless::setMouseState(held);
        // The scheduled release is given in screen coordinates, so the frame point is shifted by
        // the window's screen rectangle.
        const platform::IRect r = platform::windowScreenRect(static_cast<platform::Window>(window()));
        headless::scheduleMouseState(platform::tickCount() + 30, {}, r.left + x, r.top + y);
        headless::press(static_cast<platform::Window>(window()), x, y, headless::Button::Primary);
        // Clearing everything after the press returns leaves no button held for the next click.
        headless::releaseAll();
        headless::setMouseState({});
    }
    // The edit and automation calls the host received since the last look.
    std::vector<HostCall> editCalls() {
        // A size request carries its width in index and its height in value; moving the height
        // into opt makes it read as {SizeWindow, width, height}, as the resize test expects.
        std::vector<HostCall> out;
        for (const testhost::Call& c : testhost::takeCalls()) {
            if (c.opcode == audioMasterBeginEdit || c.opcode == audioMasterEndEdit ||
                c.opcode == audioMasterAutomate || c.opcode == audioMasterCanDo ||
                c.opcode == audioMasterSizeWindow)
                out.push_back({c.opcode, c.index, c.opcode == audioMasterSizeWindow
                                                      ? float(c.value)
                                                      : c.opt});
        }
        return out;
    }
    // A single-value edit as the host should see it: begin and end carry no value, and the
    // automation between them carries the new normalized value.
    static std::vector<HostCall> gesture(VstInt32 tag, float value) {
        return {{audioMasterBeginEdit, tag, 0.0f},
                {audioMasterAutomate, tag, value},
                {audioMasterEndEdit, tag, 0.0f}};
    }
    // A switch tells the host on every pass of its mouse loop until the next paced redraw, so a
    // gesture may repeat the automation, always with the same value.
    static std::vector<HostCall> withoutRepeats(std::vector<HostCall> calls) {
        // Only consecutive duplicates go, so a repeated automation collapses to one while a
        // second, different value would still show and fail the comparison.
        calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
        return calls;
    }
    // Reads the effect's own parameter, which is separate from the control value on the editor
    // side that the tests also check.
    float parameter(VstInt32 index) { return plugin->effect().getParameter(index); }
};

TEST_F(EditorInput, SwitchAndButtonClicksReachTheEffectAndTheHost) {
    open();
    // Drops the calls made while opening, so each case sees only what its click caused.
    testhost::takeCalls();
    struct Case {
        const char* what;
        int x, y;
        VstInt32 tag;
        float value;
    };
    // The headroom positions 0 to 3 map to n/3, and the order 0, 1, 3, 2 makes every click a
    // change. The mode switch's outer positions give 0 and 1. Both hold cases click the same spot,
    // so "off" depends on "on" having run first.
    const Case cases[] = {
        {"headroom position 0", 31, 10, 0, 0.0f},
        {"headroom position 1", 51, 10, 0, 1.0f / 3.0f},
        {"headroom position 3", 101, 10, 0, 1.0f},
        {"headroom position 2", 71, 10, 0, 2.0f / 3.0f},
        {"mode position 0", 150, 10, 1, 0.0f},
        {"mode position 2", 200, 10, 1, 1.0f},
        {"hold on", 220, 10, 2, 1.0f},
        {"hold off", 220, 10, 2, 0.0f},
    };
    for (const Case& c : cases) {
        click(c.x, c.y);
        EXPECT_EQ(withoutRepeats(editCalls()), gesture(c.tag, c.value)) << c.what;
        EXPECT_EQ(parameter(c.tag), c.value) << c.what;
        EXPECT_EQ(plugin->controlValue(c.tag), c.value) << c.what;
        if (c.tag == 2) {
            EXPECT_EQ(plugin->holdNeedleShown(), c.value > 0.5f) << c.what;
        }
    }
    // Position 0 sets -12 dB; then a click on the current position tells nobody.
    click(31, 10);
    // The headroom switch was left at position 2 by the loop, so this click is a real change.
    EXPECT_EQ(withoutRepeats(editCalls()), gesture(0, 0.0f));
    EXPECT_NEAR(20.0 * std::log10(gui().meterAt(0)->scale().threshold(7)), -12.0 - 5.0 / 6.0,
                1e-9);
    // Runs the paced redraw that ends the repeated automation, so the next sequence can be
    // compared unfiltered.
    plugin->dispatch(effEditIdle);
    click(31, 10);
    // The value is unchanged, so the gesture is opened and closed with no automation between.
    EXPECT_EQ(editCalls(), (std::vector<HostCall>{{audioMasterBeginEdit, 0, 0.0f},
                                                  {audioMasterEndEdit, 0, 0.0f}}));
}

// Both switches start away from their defaults, so a control-click has a change to report.
TEST_F(EditorInput, ControlClickRestoresTheDefaults) {
    set(0, 0.0f);
    set(1, 1.0f);
    open();
    testhost::takeCalls();
    click(31, 10, true);
    EXPECT_EQ(editCalls(), gesture(0, 0.625f));
    EXPECT_EQ(parameter(0), 0.625f);
    // At the default headroom the same threshold sits 6 dB lower than at position 0 (-18 - 5/6
    // against -12 - 5/6).
    EXPECT_NEAR(20.0 * std::log10(gui().meterAt(1)->scale().threshold(7)), -18.0 - 5.0 / 6.0,
                1e-9);
    click(200, 10, true);
    EXPECT_EQ(editCalls(), gesture(1, 0.5f));
    EXPECT_EQ(parameter(1), 0.5f);
}

TEST_F(EditorInput, SizeButtonRebuildsWithinItsClickKeepingNeedlesHoldAndLabel) {
    testhost::recorder().resizesWindow = true;
    // The editor starts at 250 by 303, the host window's size, so the first case clicks the button
    // in the small layout.
    plugin->loadChunk(testhost::labelledChunk("abc", 0.625f, 0.5f, 1.0f, 0.0f));
    open();
    float loud[512];
    std::fill(std::begin(loud), std::end(loud), 0.8f);
    float* io[2] = {loud, loud};
    // The same buffer is both input and output for 512 samples of 0.8 on both channels. This moves
    // the needles, so the rebuild can be shown to keep a non-zero level.
    plugin->record->processReplacing(plugin->record, io, io, 512);
    OrvaneVU* left = gui().meterAt(0);
    const double level = left->level();
    ASSERT_GT(level, 0.0);
    testhost::takeCalls();

    struct Case {
        int x, y;
        float xtnd;
        int width, height;
        // The needle strip's resource id is one below the hold strip's: 202 and 203 large, 102 and
        // 103 small.
        int32_t holdStrip;
        CRect button, labelRect, meter;
    };
    // Each click lands in the button rectangle of the current layout. For example, (205, 293) is
    // inside (180, 283, 230, 303), and (295, 390) is inside the large button (270, 380, 320, 400).
    const Case cases[] = {
        {205, 293, 1.0f, 340, 400, 203, CRect(270, 380, 320, 400), CRect(20, 195, 320, 225),
         CRect(30, 60, 310, 190)},
        {295, 390, 0.0f, 250, 303, 103, CRect(180, 283, 230, 303), CRect(20, 153, 230, 173),
         CRect(30, 53, 220, 143)},
    };
    for (const Case& c : cases) {
        click(c.x, c.y);
        // Nothing has idled since the press: all of this happened inside the click.
        EXPECT_EQ(editCalls(), (std::vector<HostCall>{{audioMasterBeginEdit, 3, 0.0f},
                                                      {audioMasterCanDo, 0, 0.0f},
                                                      {audioMasterSizeWindow, c.width, float(c.height)},
                                                      {audioMasterAutomate, 3, c.xtnd},
                                                      {audioMasterEndEdit, 3, 0.0f}}))
            << c.xtnd;
        EXPECT_EQ(parameter(3), c.xtnd);
        // The editor's reported rectangle, the host window's width and the frame window's height
        // must all agree after the rebuild.
        EXPECT_EQ(rect(), std::make_pair(c.width, c.height));
        EXPECT_EQ(headless::windowWidth(static_cast<platform::Window>(host)), c.width);
        EXPECT_EQ(headless::windowHeight(static_cast<platform::Window>(window())), c.height);
        // The same pointer shows the rebuild moved and resized the existing controls.
        EXPECT_EQ(gui().meterAt(0), left) << "no control is made anew";
        EXPECT_EQ(left->level(), level) << "the needles keep their positions";
        CRect r;
        EXPECT_EQ(left->getViewRect(r), c.meter);
        EXPECT_EQ(left->getNeedleBitmap()->getResourceId(), c.holdStrip - 1);
        EXPECT_EQ(gui().meterAt(1)->getHoldBitmap()->getResourceId(), c.holdStrip);
        EXPECT_EQ(gui().controlForTag(3)->getViewRect(r), c.button);
        EXPECT_EQ(gui().controlForTag(3)->getMouseRect(r), c.button);
        EXPECT_EQ(gui().userLabel()->getViewRect(r), c.labelRect);
        EXPECT_EQ(plugin->shownLabel(), "abc");
        EXPECT_NE(gui().userLabel()->getLabelFont(), nullptr);
        plugin->dispatch(effEditIdle);
    }
}

TEST_F(EditorInput, LabelEditsEndByEnterByAClickElsewhereAndByFocusLoss) {
    open();
    enum class Ending { Enter, ClickElsewhere, FocusLoss };
    struct Case {
        const char* what;
        const char* typed; // none: nothing typed
        Ending ending;
        const char* stored;
    };
    const Case cases[] = {
        {"enter", "hello", Ending::Enter, "hello"},
        {"click elsewhere", "tape & tone", Ending::ClickElsewhere, "tape & tone"},
        {"focus loss", "gone", Ending::FocusLoss, "gone"},
        {"nothing typed", nullptr, Ending::Enter, "gone"},
    };
    for (const Case& c : cases) {
        testhost::takeCalls();
        // (125, 163) lies inside the label's small-layout rectangle (20, 153, 230, 173), so the
        // click opens an edit field there.
        click(125, 163);
        platform::Window field = headless::focusedEditField();
        ASSERT_NE(field, nullptr) << c.what;
        if (c.typed) {
            // typeText returns how many characters the field accepted; all of them must go in.
            EXPECT_EQ(headless::typeText(c.typed), int(std::strlen(c.typed)));
        }
        switch (c.ending) {
        case Ending::Enter: headless::pressKey(headless::EditKey::Enter); break;
        case Ending::ClickElsewhere: click(5, 100); break;
        case Ending::FocusLoss: headless::setKeyboardFocus(nullptr); break;
        }
        // Every way of ending must destroy the field it opened.
        EXPECT_EQ(headless::liveEditFields(), 0) << c.what;
        // The label's edit is reported under tag 1001 as a begin and end with no automation.
        EXPECT_EQ(editCalls(), (std::vector<HostCall>{{audioMasterBeginEdit, 1001, 0.0f},
                                                      {audioMasterEndEdit, 1001, 0.0f}}))
            << c.what;
        // The "nothing typed" case expects "gone", which the focus-loss case before it stored, so
        // the cases must run in this order.
        EXPECT_STREQ(plugin->effect().getLabelText().data(), c.stored) << c.what;
        EXPECT_EQ(plugin->shownLabel(), c.stored) << c.what;
    }
    // An unchanged edit copies nothing: the effect's text, changed behind the label's back,
    // stays as it is.
    plugin->effect().storeLabelText("elsewhere");
    click(125, 163);
    headless::pressKey(headless::EditKey::Enter);
    EXPECT_STREQ(plugin->effect().getLabelText().data(), "elsewhere");
    // Editing the text away brings back the parameter-only chunk.
    click(125, 163);
    // The field opens with its text selected, so one backspace clears it all.
    headless::pressKey(headless::EditKey::Backspace);
    headless::pressKey(headless::EditKey::Enter);
    EXPECT_STREQ(plugin->effect().getLabelText().data(), "");
    EXPECT_FALSE(gui().userLabel()->getHasText());
    EXPECT_EQ(plugin->chunk().size(), 16u);
}

TEST_F(EditorInput, LabelShowsThirtyCharactersOfTheWholeStoredText) {
    // The stored text, at 255 characters, is far longer than the 30 the label draws.
    const std::string whole(255, 'w');
    plugin->loadChunk(testhost::labelledChunk(whole, 0.625f, 0.5f, 0.0f, 0.0f));
    open();
    OrvaneUserLabel* label = gui().userLabel();
    EXPECT_EQ(std::string(label->getTextPointer()), whole);
    char shown[toolkit::kDisplayTextSize] = {};
    label->filteredText(shown);
    EXPECT_EQ(std::string(shown), std::string(30, 'w'));
    click(125, 163);
    headless::EditFieldInfo info;
    ASSERT_TRUE(headless::editFieldInfo(headless::focusedEditField(), info));
    EXPECT_EQ(std::string(info.text), whole) << "the field holds the whole text";
    // The field opens with its whole text selected, so one typed character replaces all 255.
    EXPECT_EQ(headless::typeText("x"), 1) << "typing replaces the selection";
    headless::pressKey(headless::EditKey::Enter);
    EXPECT_STREQ(plugin->effect().getLabelText().data(), "x");

    char cut[toolkit::kDisplayTextSize] = {};
    // Text shorter than the limit passes through the filter unchanged.
    labelTextFilter("short & sweet", cut);
    EXPECT_STREQ(cut, "short & sweet");
}

TEST_F(EditorInput, LabelDrawsTapeAndTextOnlyWhileItHoldsText) {
    open();
    // The panel's background bitmap gives the pixels expected where the label draws nothing. It is
    // released at the end, so the fixture's bitmap count balances.
    auto* background = new toolkit::CBitmap(101);
    CRect r;
    gui().userLabel()->getViewRect(r);
    auto panelShows = [&] {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((testsupport::windowPixel(window(), x, y) & 0xFFFFFF) !=
                    testeditor::bitmapPixel(*background, x, y))
                    return false;
        return true;
    };
    auto darkPixels = [&] {
        // Counts pure black pixels in the label's rectangle; drawn text must add more than 10 over
        // the panel's own.
        int dark = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((testsupport::windowPixel(window(), x, y) & 0xFFFFFF) == 0) ++dark;
        return dark;
    };
    EXPECT_TRUE(panelShows()) << "empty: the caption behind shows";
    const int darkOnPanel = darkPixels();
    gui().setLabelText("MMMM");
    plugin->dispatch(effEditIdle);
    EXPECT_FALSE(panelShows());
    EXPECT_GT(darkPixels(), darkOnPanel + 10) << "black text on the tape";
    gui().setLabelText("");
    plugin->dispatch(effEditIdle);
    paint();
    EXPECT_TRUE(panelShows());
    background->release();
}

TEST_F(EditorInput, IdleStepsArePacedInsideMouseLoops) {
    open();
    struct Case {
        uint32_t after;
        bool fullStep;
    };
    // After a full step at t: a step at t + 10 or t + 45 sleeps 4 ms and returns; t + 46 comes
    // within 54 ms of the due time and runs; t + 100 runs without sleeping.
    const Case cases[] = {{10, false}, {45, false}, {46, true}, {100, true}};
    for (const Case& c : cases) {
        // Advancing 200 ms and idling forces a full step at start, which sets the next due time to
        // start + 100.
        headless::advanceClock(200);
        gui().doIdle();
        const uint32_t start = platform::tickCount();
        testhost::takeCalls();
        // A peak of 2.0 lasts until a full step redraws the meter, which resets the peak to 0. It
        // shows whether the second idle did a full step.
        gui().ledAt(0)->feedLevel(2.0);
        headless::setClock(start + c.after);
        gui().doIdle();
        int hostIdles = 0;
        for (const testhost::Call& call : testhost::takeCalls())
            if (call.opcode == audioMasterIdle) ++hostIdles;
        EXPECT_EQ(hostIdles, c.fullStep ? 1 : 0) << c.after;
        EXPECT_EQ(gui().ledAt(0)->peak(), c.fullStep ? 0.0 : 2.0) << c.after << ": redrawn?";
        // A sleeping step moves the scripted clock by 4 ms. For example, at 46 the step runs at
        // start + 50, and the next one is due at start + 150.
        EXPECT_EQ(platform::tickCount(), start + c.after + (c.after < 100 ? 4 : 0)) << c.after;
        EXPECT_EQ(gui().getNextIdleTicks(),
                  c.fullStep ? start + c.after + (c.after < 100 ? 4 : 0) + 100 : start + 100);
    }
    // Across the counter's wrap: due at 0xFFFFFFE4, a step at 0x48 (200 ms later) runs at once.
    headless::setClock(0xFFFFFF80u);
    gui().doIdle();
    headless::advanceClock(200);
    gui().ledAt(0)->feedLevel(2.0);
    gui().doIdle();
    // A peak of 0 shows the step after the wrap ran in full.
    EXPECT_EQ(gui().ledAt(0)->peak(), 0.0);
}

} // namespace
