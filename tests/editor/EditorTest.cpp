// The editor's window lifetime, layout, parameter synchronisation and hand-overs from other
// threads; on the headless backend natively and with real windows under Wine.
#include "ChunkBuilder.h"
#include "EditorFixture.h"

#include "editor/OrvaneUserLabel.h"
#include "toolkit/CHorizontalSwitch.h"
#include "toolkit/COffscreenContext.h"
#include "toolkit/COnOffButton.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

using testeditor::EditorWindow;
using testhost::Instance;
using toolkit::CRect;

namespace {

double meterReference(OrvaneVUMeterGUI& gui, int side) {
    return 20.0 * std::log10(gui.meterAt(side)->scale().threshold(7)) + 5.0 / 6.0;
}

// Parameter 3 is set to 1 before any opening, yet the rect stays at the small 250 x 303: the size
// is only rebuilt when the editor opens, and a closed editor keeps reporting the size of its last
// opening.
TEST_F(EditorWindow, RectIsSmallUntilTheFirstOpenAndFollowsXtndAtEachOpen) {
    set(3, 1.0f);
    EXPECT_EQ(rect(), std::make_pair(250, 303));
    open();
    EXPECT_EQ(rect(), std::make_pair(340, 400));
    // Given no place to write the rect, the dispatch answers 0 even with the editor open.
    EXPECT_EQ(plugin->dispatch(effEditGetRect, 0, 0, nullptr), 0);
    close();
    set(3, 0.0f);
    EXPECT_EQ(rect(), std::make_pair(340, 400)) << "closed: the rebuild waits for the next open";
    open();
    EXPECT_EQ(rect(), std::make_pair(250, 303));
}

// Each size's frame must hold exactly nine views in a fixed order, and for every view the drawn
// rect and the clickable rect must be the same rectangle.
TEST_F(EditorWindow, OpenBuildsTheNineControlsInOrderWithTheLayoutOfEachSize) {
    struct Case {
        float xtnd;
        CRect frame;
        CRect views[9];
        int32_t holdStrip;
    };
    // Only the two switches and the Hold button's top row keep their left edge tied to the left;
    // the Hold button sits 43 to 3 pixels from the right edge, so 207..247 at width 250 and
    // 297..337 at width 340.
    const Case cases[] = {
        {0.0f, CRect(0, 0, 250, 303),
         {CRect(30, 53, 220, 143), CRect(193, 60, 220, 88), CRect(30, 183, 220, 273),
          CRect(193, 190, 220, 218), CRect(26, 1, 106, 21), CRect(143, 1, 203, 21),
          CRect(207, 1, 247, 21), CRect(180, 283, 230, 303), CRect(20, 153, 230, 173)},
         103},
        {1.0f, CRect(0, 0, 340, 400),
         {CRect(30, 60, 310, 190), CRect(272, 60, 310, 100), CRect(30, 240, 310, 370),
          CRect(272, 240, 310, 280), CRect(26, 1, 106, 21), CRect(143, 1, 203, 21),
          CRect(297, 1, 337, 21), CRect(270, 380, 320, 400), CRect(20, 195, 320, 225)},
         203},
    };
    const char* types[9] = {"OrvaneVU",          "OrvanePeakLed",     "OrvaneVU",
                            "OrvanePeakLed",     "CHorizontalSwitch", "CHorizontalSwitch",
                            "COnOffButton",      "COnOffButton",      "OrvaneUserLabel"};
    // The meters and LEDs all carry tag 0; the switches carry 0 and 1, Hold carries 2 and the size
    // button 3, so a tag alone does not identify a view.
    const int32_t tags[9] = {0, 0, 0, 0, 0, 1, 2, 3, OrvaneUserLabel::kTag};
    set(2, 1.0f);
    // Parameter 3 is set before each opening because an open editor does not rebuild on a
    // same-thread change here; Hold was switched on above so that both meters load a hold strip.
    for (const Case& c : cases) {
        set(3, c.xtnd);
        open();
        toolkit::CFrame* frame = gui().getFrame();
        EXPECT_EQ(frame->viewSize(), c.frame);
        ASSERT_EQ(frame->getViewCount(), 9);
        for (int32_t i = 0; i < 9; ++i) {
            auto* view = static_cast<toolkit::CControl*>(frame->getView(i));
            CRect viewRect, mouseRect;
            EXPECT_TRUE(view->isTypeOf(types[i])) << i;
            EXPECT_EQ(view->getViewRect(viewRect), c.views[i]) << c.xtnd << " view " << i;
            EXPECT_EQ(view->getMouseRect(mouseRect), c.views[i]) << c.xtnd << " view " << i;
            EXPECT_EQ(view->getTag(), tags[i]) << i;
        }
        // Each size has its own hold strip resource: 103 for the small layout, 203 for the large
        // one.
        for (int side = 0; side < 2; ++side) {
            ASSERT_NE(gui().meterAt(side)->getHoldBitmap(), nullptr);
            EXPECT_EQ(gui().meterAt(side)->getHoldBitmap()->getResourceId(), c.holdStrip);
        }
        close();
    }
}

// The chunk holds the label and the four parameter values, here 0.1, 1, 0 and 0; Hold is therefore
// off, and no hold strip may be loaded.
TEST_F(EditorWindow, OpenShowsTheStoredValuesWithDefaultsAndReferenceLevel) {
    plugin->loadChunk(testhost::labelledChunk("tape", 0.1f, 1.0f, 0.0f, 0.0f));
    open();
    EXPECT_EQ(plugin->controlValue(0), 0.1f);
    EXPECT_EQ(plugin->controlValue(1), 1.0f);
    EXPECT_EQ(plugin->controlValue(2), 0.0f);
    const float defaults[4] = {0.625f, 0.5f, 0.0f, 0.0f};
    for (VstInt32 tag = 0; tag < 4; ++tag) {
        EXPECT_EQ(gui().controlForTag(tag)->getDefaultValue(), defaults[tag]) << tag;
    }
    EXPECT_NEAR(meterReference(gui(), 0), -12.0, 1e-9);
    EXPECT_NEAR(meterReference(gui(), 1), -12.0, 1e-9);
    EXPECT_EQ(plugin->shownLabel(), "tape");
    EXPECT_EQ(gui().meterAt(0)->getHoldBitmap(), nullptr);

    // Host changes reach the controls; an index without a control changes nothing.
    set(1, 0.25f);
    EXPECT_EQ(plugin->controlValue(1), 0.25f);
    // Indexes 5 and -1 have no control; these calls must neither crash nor touch any control.
    gui().setParameter(5, 1.0f);
    gui().setParameter(-1, 1.0f);
    set(0, 0.625f);
    // Setting parameter 0 to 0.625 moves the reference from -12 to -18 dB, so the meter scale
    // follows parameter 0 while the editor is open.
    EXPECT_NEAR(meterReference(gui(), 0), -18.0, 1e-9);
    set(2, 1.0f);
    EXPECT_TRUE(plugin->holdNeedleShown());
    set(2, 0.0f);
    EXPECT_FALSE(plugin->holdNeedleShown());
}

// Every call here reaches a closed editor and must be dropped, not queued: after opening, the
// meters are at rest, control 0 shows its default and the label "x" never appears.
TEST_F(EditorWindow, GatedOperationsDoNothingWhileClosed) {
    feedFrame(2.0, 2.0);
    gui().setMeterSampleRate(96000.0);
    gui().setReferenceLevel(-12.0);
    gui().setHoldNeedle(true);
    gui().rebuild();
    gui().setLabelText("x");
    gui().setParameter(0, 1.0f);
    // While the editor is closed no meter or label object exists, so these accessors return null.
    EXPECT_EQ(gui().meterAt(0), nullptr);
    EXPECT_EQ(gui().userLabel(), nullptr);
    open();
    EXPECT_EQ(gui().meterAt(0)->level(), 0.0);
    EXPECT_EQ(gui().ledAt(0)->peak(), 0.0);
    EXPECT_EQ(plugin->controlValue(0), 0.625f);
    EXPECT_EQ(plugin->shownLabel(), "");
}

// A change made on a thread other than the editor's is held until the next effEditIdle; until then
// the controls, the hold needle, the size and the label all keep their old state.
TEST_F(EditorWindow, ChangesFromAnotherThreadWaitForTheNextIdle) {
    open();
    std::thread automation([&] {
        set(1, 0.0f);
        set(2, 1.0f);
        set(3, 1.0f);
        plugin->loadChunk(testhost::labelledChunk("from afar", 0.625f, 0.0f, 1.0f, 1.0f));
    });
    automation.join();
    EXPECT_EQ(plugin->controlValue(1), 0.5f);
    EXPECT_FALSE(plugin->holdNeedleShown());
    EXPECT_EQ(rect(), std::make_pair(250, 303));
    EXPECT_EQ(plugin->shownLabel(), "");
    plugin->dispatch(effEditIdle);
    EXPECT_EQ(plugin->controlValue(1), 0.0f);
    EXPECT_TRUE(plugin->holdNeedleShown());
    // The deferred size switch and Hold change are applied in that one idle, so the strip loaded
    // is the large layout's 203.
    EXPECT_EQ(gui().meterAt(1)->getHoldBitmap()->getResourceId(), 203);
    EXPECT_EQ(rect(), std::make_pair(340, 400));
    EXPECT_EQ(plugin->shownLabel(), "from afar");
}

// A Hold change from another thread waits for the next idle; a size switch on this thread (what
// the size button's click does) comes in between, and a second Hold change from afar follows.
// The idle then must leave the hold strip of the size shown, not the one of the old size.
TEST_F(EditorWindow, DeferredHoldChangesAroundASizeSwitchEndWithTheStripOfTheShownSize) {
    struct Case {
        float from, to;
        int32_t holdStrip;
    };
    // Going from small to large must end on strip 203, and from large to small on 103.
    for (const Case c : {Case{0.0f, 1.0f, 203}, Case{1.0f, 0.0f, 103}}) {
        set(3, c.from);
        set(2, 1.0f);
        open();
        // The first Hold change from afar, which turns Hold off, is queued.
        std::thread([&] { set(2, 0.0f); }).join();
        set(3, c.to);
        // The second Hold change from afar turns Hold back on after the size has already changed.
        std::thread([&] { set(2, 1.0f); }).join();
        plugin->dispatch(effEditIdle);
        for (int side = 0; side < 2; ++side) {
            const toolkit::CBitmap* strip = gui().meterAt(side)->getHoldBitmap();
            ASSERT_NE(strip, nullptr) << c.to;
            EXPECT_EQ(strip->getResourceId(), c.holdStrip) << "side " << side;
        }
        close();
    }
}

// The meter is fed a full-scale 1.5 block so that it has left rest before the close.
TEST_F(EditorWindow, ClosingAndReopeningStartsFromRest) {
    open();
    float loud[256];
    std::fill(std::begin(loud), std::end(loud), 1.5f);
    float* io[2] = {loud, loud};
    plugin->record->processReplacing(plugin->record, io, io, 256);
    ASSERT_GT(gui().meterAt(0)->level(), 0.0);
    const int openViews = toolkit::CView::liveCount();
    close();
    // A close must delete exactly ten views; any other difference means a control leaked or was
    // deleted twice.
    EXPECT_EQ(toolkit::CView::liveCount(), openViews - 10) << "the frame and its nine controls";
    EXPECT_FALSE(gui().isOpened());
    EXPECT_EQ(gui().getFrame(), nullptr);
    // This frame arrives while the editor is closed, so it must not show up after reopening.
    feedFrame(2.0, 2.0);
    open();
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(gui().meterAt(side)->level(), 0.0);
        EXPECT_EQ(gui().meterAt(side)->getHeldFrame(), 0u);
        EXPECT_EQ(gui().ledAt(side)->peak(), 0.0);
        EXPECT_FALSE(gui().ledAt(side)->isLit());
    }
    open(); // a second open without close starts afresh too
    EXPECT_TRUE(gui().isOpened());
}

TEST_F(EditorWindow, TheWindowShowsTheBackgroundAndTheNeedlesAtRest) {
    open();
    auto* background = new toolkit::CBitmap(101);
    auto* needle = new toolkit::CBitmap(102);
    ASSERT_TRUE(background->isLoaded() && needle->isLoaded());
    // Panel corners away from every control.
    for (auto [x, y] : {std::pair{2, 40}, {245, 150}, {10, 290}}) {
        // The top byte of a window pixel is masked off, so only the three colour channels are
        // compared with the bitmap.
        EXPECT_EQ(testsupport::windowPixel(window(), x, y) & 0xFFFFFF,
                  testeditor::bitmapPixel(*background, x, y))
            << x << "," << y;
    }
    // The needle of frame 0 (anti-aliased, partly transparent) blended over the meter face: the
    // window shows it wherever it covers the face noticeably, outside the LED.
    auto channel = [](uint32_t c, int shift) { return int((c >> shift) & 0xFF); };
    int checked = 0;
    for (int side = 0; side < 2; ++side) {
        CRect meter;
        gui().meterAt(side)->getViewRect(meter);
        for (int y = 0; y < meter.height(); ++y) {
            for (int x = 0; x < 150; ++x) {
                int alpha = 0;
                const uint32_t source = testeditor::bitmapPixel(*needle, x, y, &alpha);
                const uint32_t face =
                    testeditor::bitmapPixel(*background, meter.left + x, meter.top + y);
                // Faintly covered pixels are skipped; only pixels with alpha of at least 100 are
                // checked.
                if (alpha < 100) continue;
                const uint32_t shown =
                    testsupport::windowPixel(window(), meter.left + x, meter.top + y);
                for (int shift : {0, 8, 16}) {
                    // The needle's channels are premultiplied, so the expected value is source
                    // plus face times (255 - alpha) / 255 in integer arithmetic; for source 100,
                    // alpha 128 and face 80 that gives 100 + 10160 / 255 = 139, with 3 of
                    // tolerance.
                    const int expected =
                        channel(source, shift) + channel(face, shift) * (255 - alpha) / 255;
                    EXPECT_NEAR(channel(shown, shift), expected, 3)
                        << side << ": " << x << "," << y;
                }
                ++checked;
            }
        }
    }
    // This keeps the blend check from passing vacuously when no needle pixel was compared.
    EXPECT_GT(checked, 20);
    // Both bitmaps were created here, so they are released here.
    background->release();
    needle->release();
}

TEST_F(EditorWindow, AParentThatIsNoWindowGetsAnEditorDrawnOffScreen) {
#if !defined(_WIN32)
    // Without a display: on one, the X11 id might name some window there (tests/x11 covers that).
    const char* display = std::getenv("DISPLAY");
    // DISPLAY is saved so that it can be put back after the test, which runs with it unset.
    const std::string savedDisplay = display ? display : "";
    unsetenv("DISPLAY");
#endif
    int notAWindow = 0;
    uintptr_t x11Id = 0x3e00007; // what a Linux host passes
    // Three parents are tried: a pointer to an int, an X11-style id and null; none of them is a
    // window this backend can use.
    for (void* parent : {static_cast<void*>(&notAWindow), reinterpret_cast<void*>(x11Id),
                         static_cast<void*>(nullptr)}) {
        // Open for the effect, but nothing is shown: the host hears 0.
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, parent), 0);
        toolkit::CFrame* frame = gui().getFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getSystemWindow(), nullptr);
        auto* background = new toolkit::CBitmap(101);
        // With no system window, the back buffer must still hold the drawn background at a panel
        // pixel.
        EXPECT_EQ(platform::getPixel(frame->getBackBuffer()->getSystemContext(), 2, 40) & 0xFFFFFF,
                  testeditor::bitmapPixel(*background, 2, 40));
        background->release();
        // A meter frame, an idle and a size switch all have to work on the off-screen frame, and
        // the switch must resize it to 340 x 400.
        feedFrame(1.5, 1.5);
        plugin->dispatch(effEditIdle);
        set(3, 1.0f);
        EXPECT_EQ(frame->viewSize(), CRect(0, 0, 340, 400));
        plugin->dispatch(effEditIdle);
        set(3, 0.0f);
        close();
    }
#if !defined(_WIN32)
    // DISPLAY is restored only if it was set and not empty.
    if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
#endif
}

TEST_F(EditorWindow, KeysAndKnobModeGoThroughTheFrame) {
    VstKeyCode key{};
    key.character = 'a';
    // With the editor closed, a key goes to no frame and the host hears 0.
    EXPECT_EQ(plugin->dispatch(effEditKeyDown, 'a', 0, nullptr, 0.0f), 0) << "closed";
    // The knob mode can be set while closed and is picked up by the next opening.
    EXPECT_EQ(plugin->dispatch(effSetEditKnobMode, 0, 2), 1);
    open();
    EXPECT_EQ(gui().getFrame()->getKnobMode(), 2);
    // A second instance changing the mode changes this editor's frame too, so the mode is shared
    // by all instances.
    Instance other;
    other.dispatch(effSetEditKnobMode, 0, 1);
    EXPECT_EQ(gui().getFrame()->getKnobMode(), 1) << "one knob mode for every instance";
    EXPECT_FALSE(gui().onKeyDown(key)) << "no view takes keys";
    EXPECT_FALSE(gui().onKeyUp(key));
    key.virt = VKEY_TAB;
    // Tab is the one key taken: it moves the focus to the user label.
    EXPECT_TRUE(gui().onKeyDown(key)) << "tab moves the focus to the label";
    EXPECT_EQ(gui().getFrame()->getFocusView(), gui().userLabel());
}

TEST_F(EditorWindow, ClosingTheEffectWithTheEditorOpenIsClean) {
    // The body has no expectation of its own; the test fails only if the fixture's teardown, which
    // runs with this editor still open, goes wrong.
    open(); // the fixture closes the effect without closing the editor
}

} // namespace
