// The CLAP editor in a window of the host's: the same pictures as the VST 2.4 editor for the same
// state and audio, parameter changes inside a block at the frame the VST 2.4 path gives them,
// the size switch through the host, and the gui extension's answers.
#include "EditorViews.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace claptest;
using vuhost::Image;

namespace {

constexpr std::size_t kBlock = 4800; // 100 ms at 48 kHz

// Where two pictures differ, for a readable failure.
std::string difference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height)
        return "sizes differ: " + std::to_string(a.width) + " x " + std::to_string(a.height) +
               " and " + std::to_string(b.width) + " x " + std::to_string(b.height);
    long count = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y) && count++ == 0) firstX = x, firstY = y;
    return count == 0 ? ""
                      : std::to_string(count) + " pixels differ, the first at (" +
                            std::to_string(firstX) + ", " + std::to_string(firstY) + ")";
}

// The pictures an editor shows for a state while a tone plays: one after opening and one after
// each block.
std::vector<Image> play(EditorView& view, const std::vector<uint8_t>& state, int blocks,
                        double level, double rightLevel,
                        std::optional<EditorView::Change> change = {}, int changeBlock = -1) {
    view.open(state);
    std::vector<Image> pictures{view.show()};
    std::vector<float> left, right;
    std::size_t phase = 0;
    for (int b = 0; b < blocks; ++b) {
        tone(left, right, kBlock, level, rightLevel, phase);
        view.process(left, right, b == changeBlock ? change : std::nullopt);
        view.window().waitUntil(static_cast<uint32_t>(100 * (b + 1)));
        pictures.push_back(view.show());
    }
    return pictures;
}

} // namespace

TEST(ClapEditor, PicturesEqualTheVstEditorsForTheSameStateAndAudio) {
    const std::vector<std::vector<uint8_t>> states = {
        floatBytes({0.625f, 0.5f, 0.0f, 0.0f}),
        floatBytes({1.0f, 1.0f, 1.0f, 1.0f}),
        floatBytes({8.0f, 0.0f, 0.0f, 1.0f, 0.0f}, "Mix bus"),
        floatBytes({8.0f, 0.2f, 0.5f, 1.0f, 1.0f}, "Drums 2"),
    };
    for (const auto& state : states) {
        SCOPED_TRACE("state of " + std::to_string(state.size()) + " bytes");
        auto vst = vstView();
        auto clap = clapView();
        // Loud enough on the left to light its LED once; the right at a third.
        const auto expected = play(*vst, state, 6, 1.2, 0.3);
        const auto shown = play(*clap, state, 6, 1.2, 0.3);
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(difference(shown[i], expected[i]), "") << "picture " << i;
        EXPECT_NE(difference(shown.front(), shown.back()), "") << "the needles never moved";
        EXPECT_EQ(clap->state(), vst->state());
        EXPECT_TRUE(clap->instance().host().violations().empty());
    }
}

// The VST 2.4 host sets a parameter between two process calls; a CLAP host gives it as an event
// at a frame of one block. Either way the meters must see the change at that frame.
TEST(ClapEditor, ChangesInsideABlockTakeEffectAtTheirFrame) {
    const auto state = floatBytes({0.625f, 0.5f, 0.0f, 0.0f}); // Mode: left and right
    std::vector<Image> finals;
    for (uint32_t frame : {0u, 1u, 777u, 2400u, 4799u, 4800u}) {
        SCOPED_TRACE("Mode to Mono at frame " + std::to_string(frame));
        const EditorView::Change toMono{frame, kMode, 0};
        auto vst = vstView();
        auto clap = clapView();
        // Only the left channel plays: the right needle rests until the mode is Mono.
        const auto expected = play(*vst, state, 4, 0.25, 0.0, toMono, 1);
        const auto shown = play(*clap, state, 4, 0.25, 0.0, toMono, 1);
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(difference(shown[i], expected[i]), "") << "picture " << i;
        finals.push_back(shown.back());
    }
    // The frame matters: the earlier the change, the further the right needle has come.
    EXPECT_NE(difference(finals.front(), finals[4]), "");
    EXPECT_NE(difference(finals[2], finals[3]), "");
}

TEST(ClapEditor, TheSizeSwitchAsksTheHostToResize) {
    const auto small = floatBytes({0.625f, 0.5f, 0.0f, 0.0f});
    auto vst = vstView();
    const auto largeVst = play(*vst, floatBytes({0.625f, 0.5f, 0.0f, 1.0f}), 0, 0, 0).back();
    auto view = clapView();
    view->open(small);
    vuhost::ClapInstance& instance = view->instance();
    EXPECT_EQ(instance.editorSize(), std::make_pair(250u, 303u));
    std::vector<float> left(64), right(64);
    view->process(left, right, EditorView::Change{10, kXtnd, 1});
    const Image large = view->show();
    EXPECT_EQ(instance.host().resizeRequests(), 1);
    EXPECT_EQ(instance.host().requestedWidth(), 340u);
    EXPECT_EQ(instance.host().requestedHeight(), 400u);
    EXPECT_EQ(instance.editorSize(), std::make_pair(340u, 400u));
    EXPECT_EQ(difference(large, largeVst), "");
    view->process(left, right, EditorView::Change{0, kXtnd, 0});
    view->show();
    EXPECT_EQ(instance.host().resizeRequests(), 2);
    EXPECT_EQ(instance.editorSize(), std::make_pair(250u, 303u));
    EXPECT_EQ(view->window().width(), 250);
    EXPECT_TRUE(instance.host().violations().empty());
}

TEST(ClapEditor, GuiCallsFollowTheInterface) {
    auto view = clapView();
    vuhost::ClapInstance& instance = view->instance();
    const clap_plugin& p = instance.plugin();
    const clap_plugin_gui& gui = *instance.gui();
    const char* api = vuhost::ClapInstance::windowApi();
    const char* otherApi = std::string(api) == "x11" ? "win32" : "x11";
    EXPECT_TRUE(gui.is_api_supported(&p, api, false));
    EXPECT_FALSE(gui.is_api_supported(&p, api, true)); // embedded only
    EXPECT_FALSE(gui.is_api_supported(&p, otherApi, false));
    EXPECT_FALSE(gui.is_api_supported(&p, "cocoa", false));
    EXPECT_FALSE(gui.is_api_supported(&p, nullptr, false));
    const char* preferred = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui.get_preferred_api(&p, &preferred, &floating));
    EXPECT_STREQ(preferred, api);
    EXPECT_FALSE(floating);

    uint32_t width = 0, height = 0;
    EXPECT_FALSE(gui.get_size(&p, &width, &height)); // nothing created yet
    const clap_window none{api, {}};
    EXPECT_FALSE(gui.set_parent(&p, &none));
    EXPECT_FALSE(gui.create(&p, api, true));
    EXPECT_FALSE(gui.create(&p, otherApi, false));
    ASSERT_TRUE(gui.create(&p, api, false));
    EXPECT_FALSE(gui.create(&p, api, false)); // one at a time
    ASSERT_TRUE(gui.get_size(&p, &width, &height));
    EXPECT_EQ(width, 250u);
    EXPECT_EQ(height, 303u);
    EXPECT_FALSE(gui.can_resize(&p));
    EXPECT_FALSE(gui.set_size(&p, 300, 300));
    EXPECT_TRUE(gui.set_size(&p, 250, 303)); // the size it has
    uint32_t w = 600, h = 600;
    EXPECT_FALSE(gui.adjust_size(&p, &w, &h));
    clap_gui_resize_hints hints{true, true, true, 4, 3};
    ASSERT_TRUE(gui.get_resize_hints(&p, &hints)); // a fixed size, said as hints
    EXPECT_FALSE(hints.can_resize_horizontally || hints.can_resize_vertically);
    EXPECT_FALSE(gui.get_resize_hints(&p, nullptr));
    EXPECT_FALSE(gui.set_scale(&p, std::nan(""))); // no factor
    ASSERT_TRUE(gui.set_scale(&p, 2.0));            // the size follows the host's factor
    ASSERT_TRUE(gui.get_size(&p, &width, &height));
    EXPECT_EQ(width, 500u);
    EXPECT_EQ(height, 606u);
    ASSERT_TRUE(gui.set_scale(&p, 1.0));
    EXPECT_FALSE(gui.set_parent(&p, &none)); // no window
    EXPECT_FALSE(gui.set_parent(&p, nullptr));
    EXPECT_FALSE(gui.set_transient(&p, &none));
    gui.suggest_title(&p, "ignored");
    EXPECT_TRUE(instance.host().timers().empty());
    gui.destroy(&p);
    gui.destroy(&p); // twice is harmless

    // Once in a window, the editor idles on the host's timer, which a hidden editor gives back.
    view->open(floatBytes({0.625f, 0.5f, 0.0f, 0.0f}));
    ASSERT_EQ(instance.host().timers().size(), 1u);
    EXPECT_EQ(instance.host().timers()[0].periodMs, 30u);
    ASSERT_TRUE(gui.hide(&p));
    EXPECT_TRUE(instance.host().timers().empty());
    ASSERT_TRUE(gui.show(&p));
    EXPECT_EQ(instance.host().timers().size(), 1u);
    instance.timerSupport()->on_timer(&p, 12345); // not its timer: nothing happens
    gui.destroy(&p);
    EXPECT_TRUE(instance.host().timers().empty());
    EXPECT_TRUE(instance.host().violations().empty());
}
