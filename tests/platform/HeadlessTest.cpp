// What only the headless backend can show: the graphics objects a context makes and frees, the
// mouse state with swapped buttons, the scripted mouse and the virtual clock, and which of the
// faces the module carries a font request draws with.
#include "LiveObjects.h"

#include "platform/EditField.h"
#include "platform/Input.h"
#include "HeadlessControl.h"
#include "toolkit/CFrame.h"
#include "toolkit/COffscreenContext.h"
#include "toolkit/MouseState.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

using namespace toolkit;
namespace headless = platform::headless;

namespace {

// The fixture notes how many graphics objects are alive before each test and expects the same
// number after it. Every context a test makes must therefore be released before the test returns,
// on top of the leak checks NoLeaks runs around it.
class Headless : public testsupport::NoLeaks {
protected:
    void SetUp() override {
        NoLeaks::SetUp();
        objects = headless::liveGraphicsObjects();
    }
    void TearDown() override {
        EXPECT_EQ(headless::liveGraphicsObjects(), objects) << "graphics objects leaked";
        NoLeaks::TearDown();
    }
    // The counter only grows, so tests read it before and after an action and compare the
    // difference, not the total.
    static int made(platform::ObjectKind kind) { return headless::graphicsObjectsCreated(kind); }
    int objects = 0;
};

TEST_F(Headless, SettersMakeObjectsOnlyForChangesAndTheContextFreesThem) {
    using K = platform::ObjectKind;
    auto* c = new COffscreenContext(nullptr, 10, 10, kBlackCColor);
    struct Step {
        const char* what;
        void (*act)(CDrawContext*);
        int pens, brushes, fonts;
    };
    // The steps run in order on one context, so each expected count depends on what the steps
    // before it set. "Alpha only" makes a pen because a colour differing only in alpha counts as a
    // change. The size-only font call is expected to make no font.
    const Step steps[] = {
        {"same frame colour twice", [](CDrawContext* d) {
             d->setFrameColor(kRedCColor);
             d->setFrameColor(kRedCColor);
         }, 1, 0, 0},
        {"alpha only", [](CDrawContext* d) { d->setFrameColor(CColor{255, 0, 0, 10}); }, 1, 0, 0},
        {"same fill colour", [](CDrawContext* d) { d->setFillColor(kBlackCColor); }, 0, 0, 0},
        {"new fill colour", [](CDrawContext* d) { d->setFillColor(kRedCColor); }, 0, 1, 0},
        {"font 3 then italic", [](CDrawContext* d) {
             d->setFont(3);
             d->setFont(3, 0, kFontItalic);
         }, 0, 0, 2},
        {"font 3 italic again, other size", [](CDrawContext* d) { d->setFont(3, 40, kFontItalic); },
         0, 0, 0},
        {"line width unchanged", [](CDrawContext* d) { d->setLineWidth(1); }, 0, 0, 0},
    };
    for (const Step& s : steps) {
        // Take the three counts before each action so the step's own creations can be isolated.
        const int pens = made(K::Pen), brushes = made(K::Brush), fonts = made(K::Font);
        s.act(c);
        EXPECT_EQ(made(K::Pen) - pens, s.pens) << s.what;
        EXPECT_EQ(made(K::Brush) - brushes, s.brushes) << s.what;
        EXPECT_EQ(made(K::Font) - fonts, s.fonts) << s.what;
    }
    // The context is released rather than deleted, and the teardown check proves its pens, brushes
    // and fonts went with it.
    c->release();
}

TEST_F(Headless, ARefusedBrushLeavesTheOldFillInForce) {
    auto* c = new COffscreenContext(nullptr, 10, 10, kBlackCColor);
    c->setFillColor(kRedCColor);
    // While brush creation is refused, the blue fill cannot be made. The test expects the red fill
    // set just before to stay in force.
    headless::setBrushCreationRefused(true);
    c->setFillColor(CColor{0, 0, 255, 255});
    headless::setBrushCreationRefused(false);
    c->fillRect(CRect(0, 0, 5, 5));
    // getPixel returns red in the low byte here, so 0x0000FF is the earlier red fill, not the
    // refused blue.
    EXPECT_EQ(platform::getPixel(c->getSystemContext(), 2, 2) & 0xFFFFFF, 0x0000FFu);
    c->release();
}

TEST_F(Headless, MouseStateFollowsTheSwappedButtonsSetting) {
    struct Case {
        bool swapped;
        platform::RawMouseState raw;
        int32_t expected;
    };
    platform::RawMouseState primary{}, secondary{}, chord{};
    primary.primary = true;
    secondary.secondary = true;
    chord.primary = chord.middle = chord.shift = chord.control = chord.alt = true;
    // Primary and secondary swap their button bits when the setting is on. The chord case shows
    // that middle and every modifier pass through alongside the primary button.
    const Case cases[] = {
        {false, primary, kLeftButton},  {true, primary, kRightButton},
        {false, secondary, kRightButton}, {true, secondary, kLeftButton},
        {false, chord, kLeftButton | kMiddleButton | kShiftModifier | kControlModifier | kAltModifier},
    };
    for (const Case& k : cases) {
        // The flag is read when the first frame window registers the class.
        headless::setSystemSwapsButtons(k.swapped);
        // A fresh host window and frame per case, so each case's swap setting is read when the
        // first frame window registers.
        platform::Window host = headless::createWindow(nullptr, 0, 0, 50, 50);
        auto* frame = new CFrame(CRect(0, 0, 50, 50), host, nullptr);
        headless::setMouseState(k.raw);
        EXPECT_EQ(CDrawContext::readMouseState(), k.expected) << k.swapped;
        // Clear the raw state before the frame goes, so the next case and later tests start with
        // no buttons held.
        headless::setMouseState({});
        delete frame;
        headless::destroyWindow(host);
    }
    // Restore the default, since the setting outlives this test.
    headless::setSystemSwapsButtons(false);
}

TEST_F(Headless, ScriptedMouseChangesWhenTheVirtualClockPassesIt) {
    headless::setClock(50000);
    platform::RawMouseState held{};
    held.primary = true;
    headless::setMouseState(held);
    // The change takes effect at 50300, 300 ms after the clock set above. 299 ms of sleep reaches
    // 50299 with the button still held. One more millisecond reaches 50300, where the button is
    // released and the cursor moves to 7, 9.
    headless::scheduleMouseState(50300, {}, 7, 9);
    platform::sleepMs(299);
    EXPECT_TRUE(platform::readRawMouseState().primary);
    platform::sleepMs(1);
    EXPECT_FALSE(platform::readRawMouseState().primary);
    int32_t x = 0, y = 0;
    platform::cursorPosition(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
    EXPECT_EQ(platform::tickCount(), 50300u);
}

TEST_F(Headless, AWindowContextOutlivingItsWindowOrAResizeDrawsSafely) {
    platform::Window host = headless::createWindow(nullptr, 0, 0, 60, 40);
    auto* frame = new CFrame(CRect(0, 0, 60, 40), host, nullptr);
    CDrawContext* context = frame->createDrawContext();
    platform::Window window = frame->getSystemWindow();
    // The context was made at 60 by 40. The frame now grows to 80 by 50 while that context is
    // still held.
    frame->setSize(80, 50); // resizes the window under the live context
    context->setFillColor(kRedCColor);
    // The rectangle starts outside the top-left corner and ends at the new size. Pixel (79, 49),
    // the last of the resized window, shows the held context draws into the new size.
    context->fillRect(CRect(-1, -1, 80, 50));
    EXPECT_EQ(headless::windowPixel(window, 79, 49), 0x0000FFu);
    // Once the host window is destroyed, the frame's window is gone too. The fill and text after
    // this only have to return without failing; no pixel is checked.
    headless::destroyWindow(host); // and now the window goes away under it
    context->fillRect(CRect(0, 0, 10, 10));
    context->drawText("x", CRect(0, 0, 10, 10));
    context->release();
    delete frame;
}

TEST_F(Headless, AFrameWithoutAParentDrawsOffScreen) {
    auto* frame = new CFrame(CRect(0, 0, 30, 20), nullptr, nullptr);
    EXPECT_EQ(frame->getSystemWindow(), nullptr);
    // With no system window there is nothing to register a drop target on, so activation is
    // refused.
    EXPECT_FALSE(frame->setDropActive(true));
    frame->setBackgroundColor(kRedCColor);
    // Drawing goes straight to the back buffer. The frame has no window to present it to.
    frame->drawRect(frame->getBackBuffer(), CRect(0, 0, 30, 20));
    EXPECT_EQ(platform::getPixel(frame->getBackBuffer()->getSystemContext(), 5, 5) & 0xFFFFFF,
              0x0000FFu);
    delete frame;
    // A parent that is not one of our windows (a Linux host's own window id) is never used.
    auto* foreign = new CFrame(CRect(0, 0, 30, 20), reinterpret_cast<void*>(0x5a17), nullptr);
    EXPECT_EQ(foreign->getSystemWindow(), nullptr);
    foreign->idle();
    delete foreign;
}

// The field's editing keys (what the X11 field maps its keys to) and the cancel that Escape
// does there: each case starts from "abc" with all of it selected, as a field opens.
struct FieldEvents final : platform::EditFieldEvents {
    // Counts each callback so a test can tell how the field ended: by Enter or by losing focus.
    int focusLost = 0, enter = 0;
    void editFieldFocusLost() override { ++focusLost; }
    void editFieldEnterPressed() override { ++enter; }
};

TEST(HeadlessField, EditingKeysMoveTheCaretAndCancelGoesBackToTheOpeningText) {
    using K = headless::EditKey;
    const struct {
        const char* what;
        std::vector<std::variant<K, const char*>> steps;
        const char* text;
    } cases[] = {
        {"typing replaces the selection", {"x"}, "x"},
        {"Left collapses to the start", {K::Left, "x"}, "xabc"},
        {"Right collapses to the end", {K::Right, "x"}, "abcx"},
        {"Left moves one character", {K::End, K::Left, "x"}, "abxc"},
        {"Right stops at the end", {K::End, K::Right, "x"}, "abcx"},
        {"Left stops at the start", {K::Home, K::Left, "x"}, "xabc"},
        {"Delete takes the selection", {K::Delete}, ""},
        {"Delete takes the next character", {K::Home, K::Delete}, "bc"},
        {"Delete at the end does nothing", {K::End, K::Delete}, "abc"},
        {"Backspace takes the previous character", {K::End, K::Backspace}, "ab"},
        {"Backspace at the start does nothing", {K::Home, K::Backspace}, "abc"},
        {"Escape is a plain key here", {"x", K::Escape}, "x"},
    };
    // Each case gets a new field opened on "abc", so no caret, selection or text carries over from
    // the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::EditFieldSetup setup;
        setup.width = 100;
        setup.height = 20;
        setup.text = "abc";
        platform::Window field = platform::createEditField(setup);
        ASSERT_NE(field, nullptr);
        FieldEvents events;
        platform::openEditField(field, nullptr, &events, 255);
        for (const auto& step : c.steps) {
            // A step is either an editing key or text to type, told apart by the variant's held
            // type.
            if (const K* key = std::get_if<K>(&step)) headless::pressKey(*key);
            else headless::typeText(std::get<const char*>(step));
        }
        char text[256] = {};
        ASSERT_TRUE(platform::editFieldText(field, text, sizeof text));
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(events.focusLost, 0);

        // The cancel restores the text the field opened with, even after edits. It reports through
        // exactly one focus loss; Escape in the table above does not cancel.
        headless::cancelEditField();
        ASSERT_TRUE(platform::editFieldText(field, text, sizeof text));
        EXPECT_STREQ(text, "abc") << "cancelled";
        EXPECT_EQ(events.focusLost, 1) << "a cancel ends the edit through the focus loss";
        platform::destroyEditField(field);
    }
}

} // namespace

namespace {

// The pixels of a line of text drawn with a font made from the description.
std::vector<uint32_t> textPixels(const platform::FontDescription& description) {
    // White text on a 160 by 30 black context, so every drawn pixel differs from the background.
    auto* c = new COffscreenContext(nullptr, 160, 30, kBlackCColor);
    c->setFontColor(kWhiteCColor);
    platform::Object font = platform::createFont(description);
    // The previous object is selected back in before the font is deleted, so the context never
    // holds a deleted font.
    platform::Object previous = platform::selectObject(c->getSystemContext(), font);
    platform::drawText(c->getSystemContext(), "Hamburg 0 dB", {0, 0, 160, 30},
                       platform::TextAlign::Left);
    platform::selectObject(c->getSystemContext(), previous);
    platform::deleteObject(font);
    std::vector<uint32_t> pixels;
    // Row-major, 4800 values. Two fonts count as the same face only if every pixel matches.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 160; ++x)
            pixels.push_back(platform::getPixel(c->getSystemContext(), x, y));
    c->release();
    return pixels;
}

// Fixes the height at 16 pixels so images differ only by face, weight and pitch.
std::vector<uint32_t> textPixels(const char* face, int weight, bool fixedPitch = false) {
    platform::FontDescription d;
    d.face = face;
    d.pixelHeight = 16;
    d.weight = weight;
    d.fixedPitch = fixedPitch;
    return textPixels(d);
}

TEST_F(Headless, EveryRequestDrawsWithAFaceTheModuleCarries) {
    // The module's faces: the label's handwriting face for "jr!hand" and for fixed-pitch requests,
    // the sans face (bold from weight 600) for every other name, known or not.
    const auto sans = textPixels("Arial", 400);
    const auto bold = textPixels("Arial", 700);
    const auto hand = textPixels("jr!hand", 400, true);
    // An image of all zero pixels. Each reference must differ from it, so a face that draws
    // nothing cannot pass as a match.
    const std::vector<uint32_t> nothing(sans.size(), 0);
    for (const auto* drawn : {&sans, &bold, &hand}) EXPECT_NE(*drawn, nothing);
    // The three reference images must differ from each other, or the case checks below could not
    // tell the faces apart.
    EXPECT_NE(sans, bold);
    EXPECT_NE(sans, hand);
    EXPECT_NE(bold, hand);
    struct Case {
        const char* face;
        int weight;
        bool fixedPitch;
        const std::vector<uint32_t>& expected;
    };
    // An unknown, symbol or empty name gets the sans face, with weight 700 giving bold. "jr!hand"
    // matches in any case. A fixed-pitch request gets the handwriting face whatever its name.
    const Case cases[] = {
        {"Symbol", 400, false, sans},     {"No Such Face", 400, false, sans},
        {"", 400, false, sans},           {"Symbol", 700, false, bold},
        {"JR!HAND", 400, false, hand},    {"Courier New", 400, true, hand},
        {"jr!hand", 400, false, hand},
    };
    for (const Case& k : cases)
        EXPECT_EQ(textPixels(k.face, k.weight, k.fixedPitch), k.expected)
            << k.face << " " << k.weight << (k.fixedPitch ? " fixed" : "");
}

} // namespace
