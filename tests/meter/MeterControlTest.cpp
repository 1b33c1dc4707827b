// The needle meter and the peak LED as controls: which strip frames they draw, the hold needle's
// one second and two-frame rule, the LED's 300 ms, and tick counts that wrap. Headless: the
// virtual clock makes the timing exact.
#include "LiveObjects.h"
#include "PngMaker.h"

#include "meter/OrvanePeakLed.h"
#include "meter/OrvaneVU.h"
#include "HeadlessControl.h"
#include "toolkit/COffscreenContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace toolkit;
namespace headless = platform::headless;

namespace {

// The same frame table as the mapping tests. The strips here have 130 frames, so every frame from
// 0 to 129 exists.
constexpr meter::FrameTable kFrames = {4, 21, 32, 42, 56, 65, 74, 84, 97, 109, 123, 129};
// Each strip frame and the meter's view are 4 x 3 pixels. A draw's source y offset divided by
// kHeight is therefore the frame number.
constexpr int kWidth = 4;
constexpr int kHeight = 3;

// A strip that notes the frame of every draw (source offset / frame height).
class RecordingStrip : public CBitmap {
public:
    // Builds a strip of uniform frames that writes into the fixture's shared log, so draws from
    // several strips appear in call order.
    RecordingStrip(int frames, std::vector<std::string>& log, std::string name)
        : RecordingStrip(png(frames), log, std::move(name)) {}
    void draw(CDrawContext* c, const CRect& r, const CPoint& o) override {
        // Logs the frame before drawing, so the log shows the order of strips within one draw,
        // such as the hold needle before the needle.
        log.push_back(name + " " + std::to_string(o.y / kHeight));
        CBitmap::draw(c, r, o);
    }

private:
    // Delegated to, so the generated PNG vector exists while CBitmap is built from its bytes.
    RecordingStrip(const std::vector<unsigned char>& bytes, std::vector<std::string>& l,
                   std::string n)
        : CBitmap(bytes.data(), bytes.size()), log(l), name(std::move(n)) {}
    static std::vector<unsigned char> png(int frames) {
        const int h = frames * kHeight;
        // Every channel of every pixel is 90, so frames differ only by position.
        return testsupport::makePng(kWidth, h, 4, std::vector<unsigned char>(size_t(kWidth * h) * 4, 90));
    }
    // A reference to the fixture's log; each strip must be gone before the fixture is.
    std::vector<std::string>& log;
    std::string name;
};

class MeterControls : public testsupport::NoLeaks {
protected:
    void SetUp() override {
        NoLeaks::SetUp();
        // Every test starts the virtual clock at 5000 ticks. The hold and LED periods below count
        // these ticks, 1000 per second.
        headless::setClock(5000);
        // The single 20 x 20 surface every draw targets. It is released in TearDown before NoLeaks
        // checks.
        context = new COffscreenContext(nullptr, 20, 20);
    }
    void TearDown() override {
        context->release();
        NoLeaks::TearDown();
    }

    // The level that shows the needle in the middle of frame f.
    static double levelForFrame(const OrvaneVU& vu, uint32_t f) {
        // Finds the first mark whose frame exceeds f, then interpolates at f + 0.5 between that
        // mark and the one before. For example, f = 60 lies between frames 56 and 65, so the
        // fraction is (60.5 - 56) / 9 = 0.5 and the level is half way between thresholds 4 and 5.
        // f must lie below the last mark's frame for the loop to find a mark.
        const meter::NeedleScale& m = vu.scale();
        size_t i = 1;
        while (m.frame(i) <= f) ++i;
        const double fraction = (f + 0.5 - m.frame(i - 1)) / double(m.frame(i) - m.frame(i - 1));
        const double v = m.threshold(i - 1) + fraction * (m.threshold(i) - m.threshold(i - 1));
        // setLevel takes unscaled levels, hence the division by kLevelScale.
        return v / meter::kLevelScale;
    }
    static void settle(OrvaneVU& vu, uint32_t f) {
        const double level = levelForFrame(vu, f);
        // setLevel puts the needle straight on the level, since the exact frame is asserted right
        // after with no time passing.
        vu.setLevel(level);
        ASSERT_EQ(vu.currentFrame(), f);
    }
    std::vector<std::string> drawOnce(CView& view) {
        // Clears the log first, so the result holds only this draw's strip calls.
        log.clear();
        view.draw(context);
        return log;
    }

    std::vector<std::string> log;
    COffscreenContext* context = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(MeterControls, MeterDrawsTheNeedleFrameAndAHoldNeedleTwoFramesAboveForOneSecond) {
    auto* needle = new RecordingStrip(130, log, "needle");
    auto* hold = new RecordingStrip(130, log, "hold");
    auto* vu = new OrvaneVU(CRect(0, 0, kWidth, kHeight), needle, kFrames);
    vu->setHoldBitmap(hold);
    // After these releases the meter holds the only reference, as getNbReference shows.
    needle->release();
    hold->release();
    EXPECT_EQ(needle->getNbReference(), 1);

    // Before any level is set, the needle sits on frame 0.
    EXPECT_EQ(drawOnce(*vu), Log{"needle 0"});
    // Rising: every frame is a new maximum, no hold needle.
    for (uint32_t f : {20u, 60u, 100u}) {
        settle(*vu, f);
        EXPECT_EQ(drawOnce(*vu), Log{"needle " + std::to_string(f)}) << f;
    }
    // The last rising draw, at frame 100, set the peak at this tick. The hold needle shows at 999
    // ticks after it and is gone at 1000, when the held frame becomes the needle's frame.
    const uint32_t peakTicks = platform::tickCount();
    settle(*vu, 60);
    headless::advanceClock(10);
    EXPECT_EQ(drawOnce(*vu), (Log{"hold 100", "needle 60"}));
    headless::setClock(peakTicks + 999);
    EXPECT_EQ(drawOnce(*vu), (Log{"hold 100", "needle 60"}));
    headless::setClock(peakTicks + 1000);
    EXPECT_EQ(drawOnce(*vu), Log{"needle 60"}) << "the period ended: held frame is the needle's";
    EXPECT_EQ(vu->getHeldFrame(), 60u);

    // The two-frame rule: one frame above shows nothing, two frames above show the hold needle.
    struct Case {
        uint32_t peak, now;
        Log expected;
    };
    // A peak at 61 with the needle at 60 draws no hold needle; a peak at 62 does.
    // advanceClock(2000) lets the previous hold expire before each case.
    const Case cases[] = {{61, 60, {"needle 60"}}, {62, 60, {"hold 62", "needle 60"}}};
    for (const Case& c : cases) {
        headless::advanceClock(2000);
        settle(*vu, c.peak);
        drawOnce(*vu);
        settle(*vu, c.now);
        EXPECT_EQ(drawOnce(*vu), c.expected) << c.peak;
    }
    EXPECT_TRUE(vu->isDirty()) << "meters are redrawn at every idle pass";
    // A new level raises the meter's own dirty mark, which a draw clears.
    drawOnce(*vu);
    // CView::isDirty reads the view's own flag, which the draw cleared, unlike the meter's isDirty
    // above.
    EXPECT_FALSE(vu->CView::isDirty());
    vu->setLevel(0.0);
    EXPECT_TRUE(vu->CView::isDirty());
    // isTypeOf answers for the class and each of its bases by name.
    EXPECT_TRUE(vu->isTypeOf("OrvaneVU") && vu->isTypeOf("CControl") && vu->isTypeOf("CView"));
    EXPECT_FALSE(vu->isTypeOf("CParamDisplay"));
    vu->release();
}

TEST_F(MeterControls, HoldStateRunsWithoutTheHoldStripAndShowsAtOnceWhenSwitchedOn) {
    auto* needle = new RecordingStrip(130, log, "needle");
    auto* hold = new RecordingStrip(130, log, "hold");
    auto* vu = new OrvaneVU(CRect(0, 0, kWidth, kHeight), needle, kFrames);
    // No hold strip is set, yet the meter still tracks the peak at 90. Adding the strip later
    // shows that peak at once.
    settle(*vu, 90);
    drawOnce(*vu);
    settle(*vu, 40);
    EXPECT_EQ(drawOnce(*vu), Log{"needle 40"});
    vu->setHoldBitmap(hold);
    EXPECT_EQ(drawOnce(*vu), (Log{"hold 90", "needle 40"}));
    vu->setHoldBitmap(nullptr);
    EXPECT_EQ(drawOnce(*vu), Log{"needle 40"});
    // With no needle strip, the draw logs nothing and leaves the dirty flag set.
    vu->setNeedleBitmap(nullptr);
    vu->setDirty(true);
    EXPECT_EQ(drawOnce(*vu), Log{});
    EXPECT_TRUE(vu->isDirty()) << "without a strip nothing is drawn and the flag stays";
    // This test kept its own references, so it releases them only after the meter has been given
    // nullptr for both strips.
    needle->release();
    hold->release();
    vu->release();
}

TEST_F(MeterControls, HoldPeriodAcrossATickCountWrap) {
    // The clock starts 256 ticks below the 32-bit wrap, where the peak is set. 0x200 ticks later
    // the counter has wrapped and the hold still shows. 488 more make 1000 ticks and the hold
    // ends, so elapsed time has to survive the wrap.
    headless::setClock(0xFFFFFF00u);
    auto* needle = new RecordingStrip(130, log, "needle");
    auto* hold = new RecordingStrip(130, log, "hold");
    auto* vu = new OrvaneVU(CRect(0, 0, kWidth, kHeight), needle, kFrames);
    vu->setHoldBitmap(hold);
    settle(*vu, 100);
    drawOnce(*vu);
    settle(*vu, 50);
    headless::advanceClock(0x200); // past the wrap, 512 ms later
    EXPECT_EQ(drawOnce(*vu), (Log{"hold 100", "needle 50"}));
    headless::advanceClock(488);
    EXPECT_EQ(drawOnce(*vu), Log{"needle 50"});
    needle->release();
    hold->release();
    vu->release();
}

TEST_F(MeterControls, LedLightsAboveFullScaleForAtLeast300Ms) {
    // A two-frame strip: frame 0 is dark and frame 1 is lit.
    auto* strip = new RecordingStrip(2, log, "led");
    auto* led = new OrvanePeakLed(CRect(0, 0, kWidth, kHeight), strip);
    strip->release();
    EXPECT_EQ(led->getBackground(), strip);

    struct Step {
        double feed; // negative: nothing fed
        uint32_t advance;
        const char* expected;
    };
    // Each step advances the clock, feeds a level unless the value is negative, draws once and
    // checks the frame. The period counts from the draw that lit the LED, so it is still lit 299
    // ticks later and dark one tick after. The 1.2 step shows that a later, smaller level above
    // full scale restarts the 300 ticks.
    const Step steps[] = {
        {1.0, 0, "led 0"},                          // exactly full scale never lights
        {std::nextafter(1.0, 2.0), 0, "led 1"},     // the next double does
        {-1, 299, "led 1"},                         // held without audio
        {-1, 1, "led 0"},                           // 300 ms after the lighting draw
        {1.5, 10, "led 1"},
        {1.2, 200, "led 1"},                        // a new peak restarts the period
        {-1, 299, "led 1"},
        {-1, 1, "led 0"},
    };
    for (const Step& s : steps) {
        headless::advanceClock(s.advance);
        if (s.feed >= 0) led->feedLevel(s.feed);
        EXPECT_EQ(drawOnce(*led), Log{s.expected}) << s.feed << " +" << s.advance;
        // The draw has taken the peak, so each step starts with nothing fed.
        EXPECT_EQ(led->peak(), 0.0) << "each draw takes the peak";
    }
    EXPECT_TRUE(led->isDirty());
    EXPECT_TRUE(led->isTypeOf("OrvanePeakLed") && led->isTypeOf("CControl"));
    EXPECT_FALSE(led->isTypeOf("CParamDisplay"));
    led->release();
}

TEST_F(MeterControls, LedGoesDarkAcrossATickCountWrap) {
    // 16 ticks below the wrap. 256 and then 44 more make 300 ticks after the lit draw, across the
    // wrap.
    headless::setClock(0xFFFFFFF0u);
    auto* strip = new RecordingStrip(2, log, "led");
    auto* led = new OrvanePeakLed(CRect(0, 0, kWidth, kHeight), strip);
    strip->release();
    led->feedLevel(2.0);
    EXPECT_EQ(drawOnce(*led), Log{"led 1"});
    headless::advanceClock(0x100); // 256 ms, across the wrap
    EXPECT_EQ(drawOnce(*led), Log{"led 1"});
    headless::advanceClock(44);
    EXPECT_EQ(drawOnce(*led), Log{"led 0"});
    led->release();
}

TEST_F(MeterControls, LedWithoutStripDrawsNothing) {
    // With no strip, draw logs nothing and does not take the peak, which stays at 3.
    auto* led = new OrvanePeakLed(CRect(0, 0, kWidth, kHeight), nullptr);
    led->feedLevel(3.0);
    EXPECT_EQ(drawOnce(*led), Log{});
    EXPECT_EQ(led->peak(), 3.0) << "not drawn: the peak waits";
    led->release();
}

} // namespace
