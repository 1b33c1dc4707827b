// The editor at its screen's scale on the headless backend: where the factor comes from, the
// sizes a host sees, the picture at each factor against the picture at 1, clicks on every control
// and the label's field at the factor, a factor changed while open, the images held, the chunk.
#include "ChunkBuilder.h"
#include "EditorFixture.h"

#include "HeadlessControl.h"
#include "editor/OrvaneUserLabel.h"
#include "skin/Resample.h"
#include "toolkit/DecodedImage.h"
#include "toolkit/NeedleImage.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using testeditor::EditorWindow;
namespace headless = platform::headless;

namespace {

constexpr VstInt32 kPreS = 0x50726553;  // 'PreS'
constexpr VstIntPtr kAeCs = 0x41654373; // 'AeCs'
const double kFactors[] = {1.0, 1.25, 1.5, 2.0, 3.0};

// The window's pixels (premultiplied words, all opaque).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    skin::PixelView view() const {
        return {reinterpret_cast<const uint8_t*>(pixels.data()), width, height, std::ptrdiff_t(width) * 4};
    }
    // Resampled to width x height with the kernel.
    Picture resized(int w, int h, const skin::Kernel& kernel) const {
        Picture out{w, h, std::vector<uint32_t>(std::size_t(w) * h)};
        skin::resample(view(), {reinterpret_cast<uint8_t*>(out.pixels.data()), w, h, std::ptrdiff_t(w) * 4},
                       kernel);
        return out;
    }
};

double psnr(const Picture& a, const Picture& b) {
    double squares = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8) {
            const double d = double((a.pixels[i] >> shift) & 0xFF) - double((b.pixels[i] >> shift) & 0xFF);
            squares += d * d;
        }
    return 10 * std::log10(255.0 * 255.0 * 3.0 * double(a.pixels.size()) / squares);
}

// How much fine detail a picture has: squared differences of neighbouring pixels; with `within`,
// only of neighbours that lie in one editor pixel (none at all in a picture of editor pixels
// repeated).
double edgeEnergy(const Picture& p, const scale::DeviceMap* within = nullptr) {
    double e = 0;
    for (int y = 0; y + 1 < p.height; ++y)
        for (int x = 0; x + 1 < p.width; ++x)
            for (int shift = 0; shift < 24; shift += 8) {
                const auto at = [&](int px, int py) {
                    return double((p.pixels[std::size_t(py) * p.width + px] >> shift) & 0xFF);
                };
                const bool across = !within || within->toEditor(x) == within->toEditor(x + 1);
                const bool down = !within || within->toEditor(y) == within->toEditor(y + 1);
                if (across) e += (at(x + 1, y) - at(x, y)) * (at(x + 1, y) - at(x, y));
                if (down) e += (at(x, y + 1) - at(x, y)) * (at(x, y + 1) - at(x, y));
            }
    return e;
}

class EditorScale : public EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        headless::setClock(100000);
        headless::setMouseState({});
        headless::setSystemScale(1.0);
        unsetenv("RV47T_SCALE");
    }
    void TearDown() override {
        unsetenv("RV47T_SCALE");
        headless::setSystemScale(1.0);
        EditorWindow::TearDown();
    }
    // What a host sends to state the factor; the plug-in's answer.
    VstIntPtr sendScale(double factor) {
        return plugin->dispatch(effVendorSpecific, kPreS, kAeCs, nullptr, float(factor));
    }
    platform::Window frameWindow() { return static_cast<platform::Window>(window()); }
    std::pair<int, int> windowSize() {
        return {headless::windowWidth(frameWindow()), headless::windowHeight(frameWindow())};
    }
    Picture picture() {
        plugin->dispatch(effEditIdle);
        paint();
        Picture p{headless::windowWidth(frameWindow()), headless::windowHeight(frameWindow()), {}};
        const uint32_t* pixels = headless::windowPixels(frameWindow());
        p.pixels.assign(pixels, pixels + std::size_t(p.width) * p.height);
        return p;
    }
    // The meters moved off their rest: half a second of a tone at 0 VU and some louder peaks.
    void playTone() {
        float tone[512];
        for (int i = 0; i < 512; ++i) tone[i] = 0.125f * float(std::sin(i * 0.13));
        float* io[2] = {tone, tone};
        for (int block = 0; block < 44; ++block) plugin->process(io, io, 512);
    }
    // A left click at a device point of the editor's window; the button goes up 30 ms later.
    void clickAt(int x, int y) {
        const platform::IRect r = platform::windowScreenRect(frameWindow());
        headless::scheduleMouseState(platform::tickCount() + 30, {}, r.left + x, r.top + y);
        headless::press(frameWindow(), x, y, headless::Button::Primary);
        headless::releaseAll();
        headless::setMouseState({});
    }
    float parameter(VstInt32 index) { return plugin->effect().getParameter(index); }
};

} // namespace

TEST_F(EditorScale, SizesAreTheRoundedProductsBeforeAndAfterOpening) {
    for (double factor : kFactors) {
        for (bool large : {false, true}) {
            SCOPED_TRACE(testing::Message() << factor << (large ? " large" : " small"));
            plugin = std::make_unique<testhost::Instance>();
            if (factor != 1.0) {
                EXPECT_EQ(sendScale(factor), 1);
            }
            // Until the first opening the small size, as at factor 1.
            EXPECT_EQ(rect(), std::make_pair(int(std::lround(250 * factor)), int(std::lround(303 * factor))));
            set(3, large ? 1.0f : 0.0f);
            open();
            const std::pair<int, int> expected{int(std::lround((large ? 340 : 250) * factor)),
                                               int(std::lround((large ? 400 : 303) * factor))};
            EXPECT_EQ(rect(), expected);
            EXPECT_EQ(windowSize(), expected);
            EXPECT_EQ(gui().shownScale(), factor);
            // The toolkit keeps the editor's own pixels.
            EXPECT_EQ(gui().getFrame()->viewSize().width(), large ? 340 : 250);
            close();
            EXPECT_EQ(rect(), expected) << "a closed editor reports the size it will open at";
        }
    }
}

TEST_F(EditorScale, ThePictureAtEachFactorIsTheEditorsPictureDrawnWithFinerDetail) {
    // Each picture brought down to the editor's own size (area average) matches the picture at 1:
    // 25.4 to 29.5 dB measured (text and lines fall on the device grid differently at every
    // factor, so never exactly). And it is no enlargement of the picture at 1: it has more fine
    // detail than that picture resampled up, and detail inside the device pixels of one editor
    // pixel, which a picture of repeated editor pixels has none of.
    for (bool large : {false, true}) {
        plugin = std::make_unique<testhost::Instance>();
        set(2, 1.0f);
        set(3, large ? 1.0f : 0.0f);
        plugin->loadChunk(testhost::labelledChunk("Mix bus", 0.625f, 0.5f, 1.0f, large ? 1.0f : 0.0f));
        open();
        playTone();
        const Picture own = picture();
        close();
        for (double factor : kFactors) {
            if (factor == 1.0) continue;
            SCOPED_TRACE(testing::Message() << factor << (large ? " large" : " small"));
            ASSERT_EQ(sendScale(factor), 1);
            open();
            playTone();
            const Picture scaled = picture();
            close();
            const Picture down = scaled.resized(own.width, own.height, skin::boxKernel());
            EXPECT_GE(psnr(down, own), 24.0);
            const Picture enlarged = own.resized(scaled.width, scaled.height, skin::catmullRomKernel());
            EXPECT_GT(edgeEnergy(scaled), 1.2 * edgeEnergy(enlarged));
            // Measured 0.18 to 0.42 of the detail lies inside editor pixels; repeated, none would.
            const scale::DeviceMap map(factor);
            EXPECT_GT(edgeEnergy(scaled, &map), 0.15 * edgeEnergy(scaled));
        }
    }
}

TEST_F(EditorScale, ClicksOnEveryPixelOfEachSliceLandOnThatSlice) {
    // The switches' slices and the buttons, by their first and last device pixel across and their
    // middle down: the hit areas are the drawn ones at every factor.
    for (double factor : kFactors) {
        SCOPED_TRACE(factor);
        plugin = std::make_unique<testhost::Instance>();
        ASSERT_EQ(sendScale(factor), 1);
        open();
        const scale::DeviceMap map(factor);
        const int middle = map.toDevice(11);
        struct Slice {
            VstInt32 tag;
            int left, right; // editor pixels
            float value;
        };
        std::vector<Slice> slices;
        for (int k = 0; k < 4; ++k) slices.push_back({0, 26 + 20 * k, 46 + 20 * k, float(k) / 3.0f});
        for (int k = 0; k < 3; ++k) slices.push_back({1, 143 + 20 * k, 163 + 20 * k, float(k) / 2.0f});
        for (const Slice& s : slices) {
            for (int x : {map.toDevice(s.left), map.toDevice(s.right) - 1}) {
                clickAt(x, middle);
                EXPECT_EQ(parameter(s.tag), s.value) << "tag " << s.tag << " at device x " << x;
            }
        }
        // Hold, at its first and last device pixel: on, then off again.
        clickAt(map.toDevice(250 - 43), middle);
        EXPECT_EQ(parameter(2), 1.0f);
        clickAt(map.toDevice(250 - 3) - 1, middle);
        EXPECT_EQ(parameter(2), 0.0f);
        // Just outside the Hold button nothing changes.
        clickAt(map.toDevice(250 - 43) - 1, middle);
        EXPECT_EQ(parameter(2), 0.0f);
        // The size button (invisible, lower right): the editor switches size within the click and
        // its window follows at the factor.
        clickAt(map.toDevice(250 - 45), map.toDevice(303 - 10));
        EXPECT_EQ(parameter(3), 1.0f);
        EXPECT_EQ(windowSize(), std::make_pair(map.toDevice(340), map.toDevice(400)));
        EXPECT_EQ(rect(), windowSize());
        // And back, at the button's new place.
        clickAt(map.toDevice(340 - 21) - 1, map.toDevice(400) - 1);
        EXPECT_EQ(parameter(3), 0.0f);
        EXPECT_EQ(windowSize(), std::make_pair(map.toDevice(250), map.toDevice(303)));
        close();
    }
}

TEST_F(EditorScale, TheLabelsFieldOpensOverTheLabelAtTheScaledFontSize) {
    for (double factor : kFactors) {
        for (bool large : {false, true}) {
            SCOPED_TRACE(testing::Message() << factor << (large ? " large" : " small"));
            plugin = std::make_unique<testhost::Instance>();
            ASSERT_EQ(sendScale(factor), 1);
            set(3, large ? 1.0f : 0.0f);
            open();
            const scale::DeviceMap map(factor);
            const toolkit::CRect label = large ? toolkit::CRect(20, 195, 320, 225) : toolkit::CRect(20, 153, 230, 173);
            clickAt(map.toDevice(label.left + 5), map.toDevice(label.top + 5));
            const platform::Window field = headless::focusedEditField();
            ASSERT_NE(field, nullptr);
            headless::EditFieldInfo info;
            ASSERT_TRUE(headless::editFieldInfo(field, info));
            const platform::IRect frame = platform::windowScreenRect(frameWindow());
            EXPECT_EQ(info.screenRect.left, frame.left + map.toDevice(label.left));
            EXPECT_EQ(info.screenRect.top, frame.top + map.toDevice(label.top));
            EXPECT_EQ(info.screenRect.width(), map.toDevice(label.right) - map.toDevice(label.left));
            EXPECT_EQ(info.screenRect.height(), map.toDevice(label.bottom) - map.toDevice(label.top));
            testsupport::FontFacts font;
            ASSERT_TRUE(testsupport::fontFacts(info.font, font));
            EXPECT_EQ(font.pixelHeight, int(std::lround(12 * factor))); // the field's standard font
            headless::typeText("Bus");
            headless::pressKey(headless::EditKey::Enter);
            EXPECT_EQ(plugin->shownLabel(), "Bus");
            close();
        }
    }
}

TEST_F(EditorScale, AFactorStatedWhileOpenDrawsTheEditorAgainAndResizesTheHostsWindow) {
    testhost::recorder().resizesWindow = true;
    plugin->loadChunk(testhost::labelledChunk("Drums", 0.625f, 0.5f, 1.0f, 0.0f));
    open();
    testhost::takeCalls();
    ASSERT_EQ(sendScale(2.0), 1);
    std::vector<std::pair<VstInt32, VstIntPtr>> resizes;
    for (const testhost::Call& c : testhost::takeCalls())
        if (c.opcode == audioMasterSizeWindow) resizes.push_back({c.index, c.value});
    EXPECT_EQ(resizes, (std::vector<std::pair<VstInt32, VstIntPtr>>{{500, 606}}));
    EXPECT_EQ(windowSize(), std::make_pair(500, 606));
    EXPECT_EQ(testsupport::clientSize(host).right, 500);
    EXPECT_EQ(rect(), std::make_pair(500, 606));
    const Picture changed = picture();
    // The same picture as an editor opened at that factor.
    close();
    open();
    EXPECT_EQ(picture().pixels, changed.pixels);
    // The same factor again changes nothing; a factor from another thread waits for the idle.
    testhost::takeCalls();
    EXPECT_EQ(sendScale(2.0), 1);
    EXPECT_TRUE(testhost::takeCalls().empty());
    std::thread([this] { EXPECT_EQ(sendScale(1.5), 1); }).join();
    EXPECT_EQ(windowSize(), std::make_pair(500, 606));
    plugin->dispatch(effEditIdle);
    EXPECT_EQ(windowSize(), std::make_pair(375, 455));
    EXPECT_EQ(plugin->shownLabel(), "Drums");
    EXPECT_TRUE(plugin->holdNeedleShown());
}

TEST_F(EditorScale, TheHostBeatsThePersonWhoBeatsTheSystem) {
    const auto smallAt = [](double f) {
        return std::make_pair(int(std::lround(250 * f)), int(std::lround(303 * f)));
    };
    headless::setSystemScale(2.0);
    EXPECT_EQ(rect(), smallAt(2.0));
    open();
    EXPECT_EQ(windowSize(), smallAt(2.0));
    close();
    headless::setSystemScale(std::nullopt);
    EXPECT_EQ(rect(), smallAt(1.0));
    headless::setSystemScale(2.0);
    setenv("RV47T_SCALE", "1.75", 1);
    EXPECT_EQ(rect(), smallAt(1.75));
    setenv("RV47T_SCALE", "a lot", 1); // no number: the system's again
    EXPECT_EQ(rect(), smallAt(2.0));
    setenv("RV47T_SCALE", "1.75", 1);
    EXPECT_EQ(sendScale(1.25), 1);
    EXPECT_EQ(rect(), smallAt(1.25));
    open();
    EXPECT_EQ(windowSize(), smallAt(1.25));
    close();
    // Values beyond the range are clamped; values that are no factor are refused and change
    // nothing; other vendor calls are not this one.
    EXPECT_EQ(sendScale(7.0), 1);
    EXPECT_EQ(rect(), smallAt(3.0));
    EXPECT_EQ(sendScale(0.5), 1);
    EXPECT_EQ(rect(), smallAt(1.0));
    for (double bad : {0.0, -2.0, double(std::numeric_limits<float>::quiet_NaN()),
                       double(std::numeric_limits<float>::infinity())})
        EXPECT_EQ(sendScale(bad), 0) << bad;
    EXPECT_EQ(plugin->dispatch(effVendorSpecific, kPreS, 0, nullptr, 2.0f), 0);
    EXPECT_EQ(plugin->dispatch(effVendorSpecific, 0, kAeCs, nullptr, 2.0f), 0);
    EXPECT_EQ(rect(), smallAt(1.0));
}

TEST_F(EditorScale, AnOpenLargeEditorHoldsLittleOfTheSkinAtAnyFactor) {
    // The budget at 2 is 32 MiB of images; at any factor it holds less than half of that (one
    // needle strip made whole at 2 would hold 72 MiB).
    for (double factor : {2.0, 2.4, 3.0}) {
        SCOPED_TRACE(factor);
        plugin = std::make_unique<testhost::Instance>();
        ASSERT_EQ(sendScale(factor), 1);
        set(2, 1.0f);
        set(3, 1.0f);
        open();
        picture();
        const std::size_t held = toolkit::DecodedImage::liveBytes() + toolkit::NeedleImage::liveBytes();
        EXPECT_LE(held, std::size_t(16) << 20);
        close();
    }
}

TEST_F(EditorScale, TheChunkDoesNotHoldTheScale) {
    plugin->loadChunk(testhost::labelledChunk("Keys", 0.25f, 1.0f, 1.0f, 1.0f));
    const std::vector<unsigned char> before = plugin->chunk();
    ASSERT_EQ(sendScale(2.5), 1);
    open();
    close();
    EXPECT_EQ(plugin->chunk(), before);
}
