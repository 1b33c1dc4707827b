// The frame in a real window (Win32 under Wine, or a headless virtual one): the redraw cycle,
// input routing, focus, resizing, the window class, painting, the wheel, the host window going
// away first and drags.
#include "Fixtures.h"
#include "LiveObjects.h"
#include "TestPlatform.h"

#include "platform/Window.h"
#include "toolkit/CFrame.h"
#include "toolkit/CNativeEditColors.h"
#include "toolkit/COffscreenContext.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace toolkit;
using testsupport::Button;
using testsupport::PaintedControl;

namespace {

// Full green, used where a control must be told apart from the red one.
constexpr CColor kGreen{0, 255, 0, 255};
// Colours as getPixel reports them after masking: red in the low byte, green in the next, blue in
// the third.
constexpr uint32_t kRedPixel = 0x0000FF, kGreenPixel = 0x00FF00;

// Each test gets a 200x150 host window with a frame covering it, wired to a fake editor; every
// PaintedControl made through add() writes to the shared log.
class Frames : public testsupport::NoLeaks {
protected:
    void SetUp() override {
        NoLeaks::SetUp();
        // The class use count from before this frame existed; TearDown expects to return to it
        // once the frame is deleted.
        classUsers = platform::frameWindowClassUseCount();
        host = testsupport::createHostWindow(200, 150);
        frame = new CFrame(CRect(0, 0, 200, 150), host, &editor);
    }
    void TearDown() override {
        // The frame is deleted before its host. A test that destroys the host itself sets host to
        // null, so it is not destroyed twice.
        delete frame;
        if (host && testsupport::isWindow(host)) testsupport::destroyWindow(host);
        // Messages from the destruction are handled before the class count is checked.
        testsupport::pumpMessages();
        EXPECT_EQ(platform::frameWindowClassUseCount(), classUsers);
        NoLeaks::TearDown();
    }
    void* window() { return frame->getSystemWindow(); }
    // Repaints the whole 200x150 client area. Until such a paint happens, idle draws nothing.
    void firstPaint() { testsupport::repaint(window(), {0, 0, 200, 150}); }
    uint32_t bufferPixel(int x, int y) {
        return platform::getPixel(frame->getBackBuffer()->getSystemContext(), x, y) & 0xFFFFFF;
    }
    // The frame takes the control, and tests keep the returned pointer to read its counters.
    PaintedControl* add(const CRect& r, CColor c, const char* name) {
        auto* control = new PaintedControl(r, c, &log, name);
        frame->addView(control);
        return control;
    }

    testsupport::FakeEditor editor;
    std::vector<std::string> log;
    void* host = nullptr;
    CFrame* frame = nullptr;
    int classUsers = 0;
};

TEST_F(Frames, NoIdleBeforeTheFirstPaintThenThePaintDraws) {
    ASSERT_TRUE(window());
    PaintedControl* a = add(CRect(10, 10, 50, 50), kRedCColor, "a");
    // Before the first paint, idle leaves a dirty and undrawn.
    frame->idle();
    EXPECT_EQ(a->draws, 0);
    EXPECT_TRUE(a->isDirty());
    firstPaint();
    EXPECT_FALSE(frame->isFirstDraw());
    EXPECT_GE(a->draws, 1);
    EXPECT_EQ(bufferPixel(20, 20), kRedPixel);
    EXPECT_EQ(testsupport::windowPixel(window(), 20, 20), kRedPixel);
}

TEST_F(Frames, OverlappingDirtyChildrenAreDrawnWholeInOneIdleLaterOnTop) {
    firstPaint();
    // b is added after a, so it lies in front; the two overlap on 40..60 in both axes.
    PaintedControl* a = add(CRect(10, 10, 60, 60), kRedCColor, "a");
    PaintedControl* b = add(CRect(40, 40, 90, 90), kGreen, "b");
    log.clear();
    frame->idle();
    // a's redraw covers b in part: b stays dirty and is drawn whole when its own turn comes.
    EXPECT_EQ(log, (std::vector<std::string>{"draw a", "draw b", "draw a", "draw b"}));
    EXPECT_FALSE(a->isDirty());
    EXPECT_FALSE(b->isDirty());
    // (20,20) is covered only by a, while (50,50) is in the overlap and must show b on top.
    EXPECT_EQ(bufferPixel(20, 20), kRedPixel);
    EXPECT_EQ(bufferPixel(50, 50), kGreenPixel);
    EXPECT_EQ(bufferPixel(89, 89), kGreenPixel);
    EXPECT_EQ(testsupport::windowPixel(window(), 50, 50), kGreenPixel);
    log.clear();
    frame->idle();
    EXPECT_TRUE(log.empty()) << "nothing is dirty any more";
}

// Clicks are checked against the children from front to back, skipping children whose mouse input
// is disabled.
TEST_F(Frames, ClicksGoToTheFrontMostEnabledChildAndClearTheFocus) {
    PaintedControl* a = add(CRect(10, 10, 60, 60), kRedCColor, "a");
    PaintedControl* b = add(CRect(40, 40, 90, 90), kGreen, "b");
    struct Case {
        CPoint where;
        bool bEnabled;
        const char* expected; // null: nobody
    };
    // (50,50) is covered by both controls; (90,90) sits on b's far corner and still counts as b,
    // since edges are inside; (95,95) is covered by neither.
    const Case cases[] = {
        {{50, 50}, true, "b"}, {{50, 50}, false, "a"}, {{20, 20}, true, "a"},
        {{90, 90}, true, "b"}, {{95, 95}, true, nullptr},
    };
    for (const Case& k : cases) {
        b->setMouseEnabled(k.bEnabled);
        log.clear();
        testsupport::mouseDown(window(), k.where.x, k.where.y, Button::Left);
        const std::vector<std::string> expected =
            k.expected ? std::vector<std::string>{std::string("click ") + k.expected}
                       : std::vector<std::string>{};
        EXPECT_EQ(log, expected) << k.where.x << "," << k.where.y;
    }
    // b is a direct child of the frame, so the point it receives is in frame coordinates.
    EXPECT_EQ(b->clicks.back(), CPoint(90, 90));
    // a was hit twice: at (50,50) while b was disabled, and at (20,20).
    EXPECT_EQ(a->clicks.size(), 2u);

    // Any click, even one that hits nothing, ends the focus first.
    auto* focusable = add(CRect(100, 100, 120, 120), kRedCColor, "f");
    focusable->setWantsFocus(true);
    frame->setFocusView(focusable);
    log.clear();
    // (150,20) hits no view, yet focus is still lost, with exactly one loseFocus entry in the log.
    testsupport::mouseDown(window(), 150, 20, Button::Left);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"loseFocus f"});
}

TEST_F(Frames, RightAndMiddlePressesReachTheFrame) {
    PaintedControl* a = add(CRect(10, 10, 60, 60), kRedCColor, "a");
    testsupport::mouseDown(window(), 20, 20, Button::Right);
#ifndef _WIN32
    // Which buttons were down is checked only on non-Windows builds; on Windows only the click
    // count below is checked.
    EXPECT_EQ(a->lastButtons, kRightButton); // the control reads which buttons are down
#endif
    testsupport::mouseDown(window(), 30, 30, Button::Middle);
#ifndef _WIN32
    EXPECT_EQ(a->lastButtons, kMiddleButton);
#endif
    // Both the right and the middle press arrive as clicks on a.
    EXPECT_EQ(a->clicks.size(), 2u);
}

TEST_F(Frames, AWheelNotchGivesOneAndGoesOnToTheParent) {
    PaintedControl* a = add(CRect(10, 10, 60, 60), kRedCColor, "a");
    // One notch upward reaches a as 1.0, with the point in frame coordinates.
    testsupport::wheel(window(), 20, 30, 1);
    ASSERT_EQ(a->wheels.size(), 1u);
    EXPECT_FLOAT_EQ(a->wheels[0], 1.0f);
    EXPECT_EQ(a->wheelPoint, CPoint(20, 30));
    // The host window also receives the wheel message once, after a has handled it.
    EXPECT_EQ(testsupport::wheelMessagesSeen(host), 1);
    testsupport::wheel(window(), 20, 30, -2);
    EXPECT_FLOAT_EQ(a->wheels.back(), -2.0f);
    // The wheel is over no view, so a's list stays at two entries.
    testsupport::wheel(window(), 150, 120, 1); // no view there
    EXPECT_EQ(a->wheels.size(), 2u);
}

TEST_F(Frames, TabMovesTheFocusAndKeysGoToTheFocusViewFirst) {
    // Only f wants focus; "plain" is skipped by Tab.
    auto* f = add(CRect(10, 10, 20, 20), kRedCColor, "f");
    add(CRect(30, 30, 40, 40), kRedCColor, "plain");
    f->setWantsFocus(true);
    VstKeyCode tab{0, VKEY_TAB, 0};
    // Tab is handled by the frame and returns 1 once it has moved the focus to f.
    EXPECT_EQ(frame->onKeyDown(tab), 1);
    EXPECT_EQ(frame->getFocusView(), f);
    VstKeyCode letter{'a', 0, 0};
    f->keyAnswer = 5;
    EXPECT_EQ(frame->onKeyDown(letter), 5);
    f->keyAnswer = -1;
    EXPECT_EQ(frame->onKeyDown(letter), -1);
    // With f focused and answering -1, Tab finds no further view, clears the focus and returns -1.
    EXPECT_EQ(frame->onKeyDown(tab), -1);
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(Frames, SetSizeWithTheSameSizeChangesNothing) {
    firstPaint();
    COffscreenContext* buffer = frame->getBackBuffer();
    // Asking for the current size returns false, keeps the back buffer and sends the editor no
    // size request.
    EXPECT_FALSE(frame->setSize(200, 150));
    EXPECT_EQ(frame->getBackBuffer(), buffer);
    EXPECT_TRUE(editor.sizeRequests.empty());
}

TEST_F(Frames, TwoFramesShareOneWindowClass) {
    void* secondHost = testsupport::createHostWindow(120, 100);
    auto* second = new CFrame(CRect(0, 0, 120, 100), secondHost, &editor);
    EXPECT_EQ(platform::frameWindowClassUseCount(), classUsers + 2);
    const std::string name = platform::frameWindowClassName();
    // The class name is "Plugin" followed by 2 * sizeof(void*) uppercase hex digits, for example 6
    // + 16 = 22 characters on a 64-bit build.
    EXPECT_EQ(name.rfind("Plugin", 0), 0u);
    EXPECT_EQ(name.size(), 6 + 2 * sizeof(void*));
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 6), std::string::npos);
    for (CFrame* f : {frame, second}) {
        char cls[64];
        platform::windowClassName(f->getSystemWindow(), cls, sizeof cls);
        EXPECT_EQ(name, cls);
    }
    delete second;
    testsupport::destroyWindow(secondHost);
    // Deleting one frame gives back only its own use; the class stays registered for the other
    // frame.
    EXPECT_EQ(platform::frameWindowClassUseCount(), classUsers + 1);
    // The first frame's window still works.
    PaintedControl* a = add(CRect(10, 10, 50, 50), kRedCColor, "a");
    // Exactly one draw on a full repaint shows that the surviving frame's window still paints
    // after the second frame's teardown.
    firstPaint();
    EXPECT_EQ(a->draws, 1);
}

TEST_F(Frames, APaintWithoutUpdateAreaDrawsNothing) {
    PaintedControl* a = add(CRect(10, 10, 50, 50), kRedCColor, "a");
    // A paint message without an update area does not end the first-draw state and draws nothing.
    testsupport::sendPaintWithoutUpdate(window());
    EXPECT_TRUE(frame->isFirstDraw());
    EXPECT_EQ(a->draws, 0);
}

TEST_F(Frames, HostWindowDestroyedFirstLeavesTheFrameClosed) {
    PaintedControl* a = add(CRect(10, 10, 50, 50), kRedCColor, "a");
    firstPaint();
    const int draws = a->draws;
    testsupport::destroyWindow(host);
    // Cleared so TearDown does not destroy the host window again.
    host = nullptr;
    EXPECT_FALSE(frame->isOpen());
    // Changing the value would make a dirty, but once the frame is closed, idle must not draw it.
    a->setValue(0.7f);
    frame->idle();
    EXPECT_EQ(a->draws, draws);
    // Once the window is gone, resizing and switching drop handling on or off both refuse.
    EXPECT_FALSE(frame->setSize(300, 300));
    EXPECT_FALSE(frame->setDropActive(true));
}

TEST_F(Frames, DraggedFilesShowTheMoveEffectAndADropChangesNothing) {
    PaintedControl* a = add(CRect(0, 0, 100, 100), kRedCColor, "a");
    a->setValue(0.3f);
    // The frame's window must have been registered as a drop target before any drag is simulated.
    ASSERT_TRUE(testsupport::isDropTarget(window()));
    testsupport::moveCursorTo(window(), 20, 20);
    log.clear();
    // Entering with two files reports effect 2, the move effect in the test name; dragOver then
    // reports the same.
    EXPECT_EQ(testsupport::dragEnterFiles(window(), 2), 2);
    EXPECT_EQ(testsupport::dragOver(window()), 2);
    // A drop no view takes reports effect 0, is followed by dragLeave in the log and leaves a's
    // value untouched.
    EXPECT_EQ(testsupport::dropFiles(window(), 2), 0) << "a drop nobody took is no move";
    EXPECT_EQ(log, (std::vector<std::string>{"dragEnter a 2", "dragMove a", "drop a",
                                             "dragLeave a"}));
    EXPECT_FLOAT_EQ(a->getValue(), 0.3f);
    EXPECT_EQ(testsupport::dragOver(window()), 0) << "no drag is active after the drop";
    // A drag of text, which leaves again.
    log.clear();
    // A text drag also reports effect 2, and a receives a count of 1 instead of 2.
    EXPECT_EQ(testsupport::dragEnterText(window()), 2);
    testsupport::dragLeave(window());
    EXPECT_EQ(log, (std::vector<std::string>{"dragEnter a 1", "dragLeave a"}));
}

// Fixture with no frame of its own, so each test starts with the class use count at zero and makes
// its frames itself.
class FrameResize : public testsupport::NoLeaks {};

TEST_F(FrameResize, TheWindowClassGoesWithTheLastFrame) {
    // The class is registered while any frame exists and unregistered only when the last one is
    // deleted.
    ASSERT_EQ(platform::frameWindowClassUseCount(), 0);
    void* hostA = testsupport::createHostWindow(100, 100);
    void* hostB = testsupport::createHostWindow(100, 100);
    auto* a = new CFrame(CRect(0, 0, 100, 100), hostA, nullptr);
    auto* b = new CFrame(CRect(0, 0, 100, 100), hostB, nullptr);
    const std::string name = platform::frameWindowClassName();
    EXPECT_TRUE(testsupport::windowClassRegistered(name));
    delete a;
    EXPECT_TRUE(testsupport::windowClassRegistered(name));
    delete b;
    EXPECT_FALSE(testsupport::windowClassRegistered(name));
    testsupport::destroyWindow(hostA);
    testsupport::destroyWindow(hostB);
}

TEST_F(FrameResize, AHostWindowDestroyedBeforeTheFrameStillTakesTheClassAlong) {
    // The host closes its window before it closes the editor: the frame's window is destroyed
    // with it, and the class must not outlive the frame that is deleted afterwards.
    ASSERT_EQ(platform::frameWindowClassUseCount(), 0);
    void* host = testsupport::createHostWindow(100, 100);
    auto* frame = new CFrame(CRect(0, 0, 100, 100), host, nullptr);
    const std::string name = platform::frameWindowClassName();
    testsupport::destroyWindow(host);
    // Lets the destruction messages reach the frame's window before isOpen is checked.
    testsupport::pumpMessages();
    EXPECT_FALSE(frame->isOpen());
    delete frame;
    EXPECT_EQ(platform::frameWindowClassUseCount(), 0);
    EXPECT_FALSE(testsupport::windowClassRegistered(name));
    // A later frame registers the class anew and gets a working window.
    host = testsupport::createHostWindow(100, 100);
    frame = new CFrame(CRect(0, 0, 100, 100), host, nullptr);
    EXPECT_NE(frame->getSystemWindow(), nullptr);
    EXPECT_TRUE(testsupport::windowClassRegistered(name));
    delete frame;
    testsupport::destroyWindow(host);
    EXPECT_FALSE(testsupport::windowClassRegistered(name));
}

TEST_F(FrameResize, ResizesTheHostWindowsOrLetsTheHostDoIt) {
    struct Case {
        const char* what;
        bool hostAccepts;
        bool innerWindow; // a host window between the top window and the frame
        platform::IRect frameWindow, inner, top;
        bool frameDirty;
    };
    // When the host accepts, only the frame's window grows. When it refuses, the frame grows the
    // windows above it itself: the top window in the second case, and in the third only the inner
    // window, leaving the 300x200 top window alone.
    const Case cases[] = {
        {"host accepts", true, false, {0, 0, 250, 180}, {}, {0, 0, 200, 150}, false},
        {"frame in the top window", false, false, {0, 0, 250, 180}, {}, {0, 0, 250, 180}, true},
        {"host window stops the walk", false, true, {0, 0, 250, 180}, {0, 0, 250, 180},
         {0, 0, 300, 200}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::FakeEditor editor;
        // A fresh editor for each case, so its list of size requests starts empty.
        editor.hostAcceptsSize = k.hostAccepts;
        void* top = testsupport::createHostWindow(k.innerWindow ? 300 : 200,
                                                  k.innerWindow ? 200 : 150);
        void* inner = k.innerWindow ? testsupport::createChildWindow(top, 10, 10, 200, 150) : top;
        auto* frame = new CFrame(CRect(0, 0, 200, 150), inner, &editor);
        // A full paint cleans the frame, so the dirty state after setSize comes from the resize
        // alone.
        testsupport::repaint(frame->getSystemWindow(), {0, 0, 200, 150});
        ASSERT_FALSE(frame->isDirty());
        EXPECT_TRUE(frame->setSize(250, 180));
        // (Painting the resized window would clean the frame again.)
        EXPECT_EQ(frame->isDirty(), k.frameDirty);
        // Resize messages are handled before any window size is read.
        testsupport::pumpMessages();
        CRect r;
        EXPECT_EQ(frame->getViewRect(r), CRect(0, 0, 250, 180));
        // The editor is asked exactly once in every case, whether or not the host accepts.
        EXPECT_EQ(editor.sizeRequests.size(), 1u);
        const platform::IRect f = testsupport::clientSize(frame->getSystemWindow());
        EXPECT_EQ(f.right, k.frameWindow.right);
        EXPECT_EQ(f.bottom, k.frameWindow.bottom);
        if (k.innerWindow) {
            EXPECT_EQ(testsupport::clientSize(inner).right, k.inner.right);
            EXPECT_EQ(testsupport::clientSize(inner).bottom, k.inner.bottom);
        }
        EXPECT_EQ(testsupport::clientSize(top).right, k.top.right);
        EXPECT_EQ(testsupport::clientSize(top).bottom, k.top.bottom);
        delete frame;
        testsupport::destroyWindow(top);
    }
}

class Containers : public testsupport::NoLeaks {};

TEST_F(Containers, RemovingViewsAndRoutingKeys) {
    // A frame without a host window, created on the stack, is enough to exercise the container
    // code.
    CFrame frame(CRect(0, 0, 100, 100), nullptr, nullptr);
    std::vector<std::string> log;
    auto* a = new PaintedControl(CRect(0, 0, 10, 10), kRedCColor, &log, "a");
    auto* b = new PaintedControl(CRect(0, 0, 10, 10), kRedCColor, &log, "b");
    auto* stranger = new PaintedControl(CRect(0, 0, 10, 10), kRedCColor, &log, "s");
    frame.addView(a);
    frame.addView(b);
    // Two references: the one the creator holds and the one the frame took in addView.
    EXPECT_EQ(a->getNbReference(), 2);
    // Removing a view that was never added changes neither the child count nor that view's
    // references.
    frame.removeView(stranger);
    EXPECT_EQ(frame.getViewCount(), 2);
    EXPECT_EQ(stranger->getNbReference(), 1);
    stranger->release();

    // Keys go from the last child to the first; the first answer other than -1 wins.
    VstKeyCode key{'x', 0, 0};
    a->keyAnswer = 7;
    EXPECT_EQ(frame.CViewContainer::onKeyDown(key), 7);
    // b is the last child, so it is asked first and its 3 wins over a's 7.
    b->keyAnswer = 3;
    EXPECT_EQ(frame.CViewContainer::onKeyDown(key), 3);

    frame.setFocusView(b);
    log.clear();
    // Removing the focused view first clears the focus, which logs one loseFocus entry.
    frame.removeView(b, false); // the creator keeps its reference
    EXPECT_EQ(frame.getFocusView(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"loseFocus b"});
    // Only the creator's reference is left; b still reports the frame afterwards.
    EXPECT_EQ(b->getNbReference(), 1);
    EXPECT_EQ(b->getFrame(), &frame);
    b->release();
    // After the removal a is the only child; any index outside 0..count-1, including -1, gives
    // null.
    EXPECT_EQ(frame.getView(0), a);
    EXPECT_EQ(frame.getView(1), nullptr);
    EXPECT_EQ(frame.getView(-1), nullptr);
}

} // namespace

namespace {

// Stands in for the text edit: a view with a native field's colours.
class FakeTextEdit : public CView, public CNativeEditColors {
public:
    // Wants focus so that the frame can focus it and route edit-colour requests to it.
    FakeTextEdit() : CView(CRect(0, 0, 50, 20)) { setWantsFocus(true); }
    ~FakeTextEdit() override { platform::deleteObject(brush); }
    // Claiming the CTextEdit type is what makes the frame treat this view as a text edit.
    bool isTypeOf(const char* name) const override {
        return sameClassName(name, "CTextEdit") || CView::isTypeOf(name);
    }
    CColor getEditFontColor() const override { return CColor{10, 20, 30, 255}; }
    CColor getEditBackColor() const override { return CColor{200, 150, 100, 255}; }
    // A reference to the member, so the frame can store the brush it creates into the view; the
    // destructor frees it.
    platform::Object& editFieldBrush() override { return brush; }
    platform::Object brush = nullptr;
};

TEST_F(Frames, TheEditFieldOfAFocusedTextEditGetsItsColoursAndANewBrushEachTime) {
    auto* edit = new FakeTextEdit;
    frame->addView(edit);
    uint32_t text = 0, back = 0;
    testsupport::requestEditColors(window(), text, back);
    // Without focus the frame leaves the request to default handling and stores no brush.
    EXPECT_EQ(edit->brush, nullptr) << "not focused: default handling";
    frame->setFocusView(edit);
    void* first = testsupport::requestEditColors(window(), text, back);
    EXPECT_EQ(first, edit->brush);
    ASSERT_NE(first, nullptr);
    // Colours arrive packed with red in the low byte: 10 + 20 * 256 + 30 * 65536.
    EXPECT_EQ(text, 10u + 20u * 256 + 30u * 65536);
    EXPECT_EQ(back, 200u + 150u * 256 + 100u * 65536);
    void* second = testsupport::requestEditColors(window(), text, back);
    EXPECT_EQ(second, edit->brush);
    ASSERT_NE(second, nullptr);
    frame->setFocusView(nullptr);
}

// The position and size reported are those of the host window on screen, a 200x150 area whose top
// left is at (100,80).
TEST_F(Frames, PositionAndSizeComeFromTheHostWindows) {
    CRect size;
    ASSERT_TRUE(frame->getSize(size));
    EXPECT_EQ(size, CRect(100, 80, 300, 230));
    int32_t x = -1, y = -1;
    ASSERT_TRUE(frame->getPosition(x, y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 80);
    // Moving, opening and closing through the frame are refused here.
    EXPECT_FALSE(frame->setPosition(5, 5));
    EXPECT_FALSE(frame->open());
    EXPECT_FALSE(frame->close());
}

} // namespace

namespace {

TEST_F(Frames, NestedContainersShiftDrawingClicksAndCoordinates) {
    for (bool offscreen : {false, true}) {
        SCOPED_TRACE(offscreen ? "offscreen" : "direct");
        // Each pass adds a new container at (20,20) holding one view inside it and one view wholly
        // outside it.
        auto* inner = new CViewContainer(CRect(20, 20, 120, 120), frame);
        inner->setDrawOffscreen(offscreen);
        inner->setBackgroundColor(CColor{0, 0, 255, 255});
        frame->addView(inner);
        auto* v = new PaintedControl(CRect(10, 10, 30, 30), kRedCColor, &log, "v");
        auto* outside = new PaintedControl(CRect(200, 200, 210, 210), kGreen, &log, "o");
        inner->addView(v);
        inner->addView(outside);
        firstPaint();
        EXPECT_EQ(bufferPixel(35, 35), kRedPixel);
        // (60,60) falls inside the container but on none of its children, showing its blue
        // background, which reads as 0xFF0000 with blue in the third byte.
        EXPECT_EQ(bufferPixel(60, 60), 0xFF0000u); // the inner background, blue
        CPoint p(10, 10);
        // v's point (10,10) lies 20 pixels further in from the frame's corner because of the
        // container's origin, and frameToLocal brings it back to (10,10).
        EXPECT_EQ(v->localToFrame(p), CPoint(30, 30));
        EXPECT_EQ(v->frameToLocal(p), CPoint(10, 10));
        // A dirty child wholly outside the container does not make it dirty.
        outside->setValue(0.5f);
        EXPECT_TRUE(outside->isDirty());
        EXPECT_FALSE(inner->isDirty());
        // Frame point (35,35) becomes (15,15) in the container's coordinates, which v then
        // receives.
        testsupport::mouseDown(window(), 35, 35, Button::Left);
        ASSERT_FALSE(v->clicks.empty());
        EXPECT_EQ(v->clicks.back(), CPoint(15, 15));
        v->setValue(0.5f);
        log.clear();
        // Only v is redrawn; the container and the dirty view outside it are not.
        frame->idle();
        EXPECT_EQ(log, std::vector<std::string>{"draw v"});
        EXPECT_FALSE(v->isDirty());
        // Removed so that the second pass starts from a frame without the first pass's container.
        frame->removeView(inner);
    }
}

TEST_F(Frames, AModalViewTakesAllClicksUntilItIsCleared) {
    PaintedControl* a = add(CRect(10, 10, 60, 60), kRedCColor, "a");
    auto* modal = new PaintedControl(CRect(100, 100, 150, 140), kGreen, &log, "m");
    auto* other = new PaintedControl(CRect(0, 0, 5, 5), kGreen, &log, "x");
    // Setting a modal view returns 1; a second attempt while one is set returns 0 and changes
    // nothing.
    EXPECT_EQ(frame->setModalView(modal), 1);
    EXPECT_EQ(frame->setModalView(other), 0);
    EXPECT_EQ(frame->getModalView(), modal);
    log.clear();
    // With a modal view set, a click outside it reaches nobody, not even a, which lies under the
    // point.
    testsupport::mouseDown(window(), 20, 20, Button::Left); // outside the modal view: nobody
    testsupport::mouseDown(window(), 120, 120, Button::Left);
    EXPECT_EQ(log, std::vector<std::string>{"click m"});
    VstKeyCode tab{0, VKEY_TAB, 0};
    EXPECT_EQ(frame->onKeyDown(tab), -1) << "no focus moves while a modal view is set";
    // Clearing returns 1 and takes the modal view out of the frame without releasing it, so only
    // its creator's reference remains.
    EXPECT_EQ(frame->setModalView(nullptr), 1);
    EXPECT_FALSE(frame->isChild(modal));
    // a receives this click, its first, because no modal view is set any more.
    EXPECT_EQ(modal->getNbReference(), 1) << "removed without release";
    testsupport::mouseDown(window(), 20, 20, Button::Left);
    EXPECT_EQ(a->clicks.size(), 1u);
    modal->release();
    other->release();
}

} // namespace
