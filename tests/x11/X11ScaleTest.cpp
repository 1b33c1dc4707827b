// The .so's editor on an X server whose desktop sets a scale (Xft.dpi in the root window's
// RESOURCE_MANAGER, as Xfce, KDE and GNOME do): the sizes the host sees and gets, a host's factor
// beating the desktop's, a factor stated while open, and clicks at the factor. Each test has an X
// server of its own, so that its resource database reaches no other test.
#include "PluginInstance.h"
#include "Process.h"
#include "VstHost.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace x11test;

constexpr VstInt32 kPreS = 0x50726553;  // 'PreS'
constexpr VstIntPtr kAeCs = 0x41654373; // 'AeCs'

class X11Scale : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(ownServer.display().empty()) << "Xvfb did not start";
        display = std::make_unique<ScopedEnvironment>("DISPLAY", ownServer.display().c_str());
        server = std::make_unique<XServer>();
        window = server->createWindow(40, 30, 250, 303);
        host.setWindowResizer([this](int width, int height) {
            sizeRequests.push_back({width, height});
            server->resizeWindow(window, width, height);
            return true;
        });
        plugin = std::make_unique<PluginInstance>();
    }
    void TearDown() override {
        if (plugin) plugin->close();
        plugin.reset();
        host.setWindowResizer(nullptr);
        server.reset();
    }
    // What desktops write: the resource database with Xft.dpi among other entries.
    void setDesktopDpi(int dpi) {
        const std::string text = "Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(dpi) +
                                 "\nXft.hinting:\t1\nXft.rgba:\trgb\n";
        xcb_change_property(server->connection(), XCB_PROP_MODE_REPLACE, server->root(),
                            XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8, uint32_t(text.size()),
                            text.data());
        server->sync();
    }
    VstIntPtr sendScale(float factor) {
        return plugin->plugin().dispatch(effVendorSpecific, kPreS, kAeCs, nullptr, factor);
    }
    uint32_t child() {
        const auto list = server->children(window);
        return list.size() == 1 ? list.front() : 0;
    }
    void openShown() {
        ASSERT_EQ(plugin->open(window), 1);
        plugin->idle();
        ASSERT_NE(child(), 0u);
    }
    template <class Done> bool idleUntil(Done done) {
        for (int i = 0; i < 200; ++i) {
            plugin->idle();
            if (done()) return true;
            usleep(10000);
        }
        return false;
    }

    PrivateServer ownServer{"1280x1024x24"};
    std::unique_ptr<ScopedEnvironment> display;
    vuhost::VstHost host;
    std::unique_ptr<XServer> server;
    std::unique_ptr<PluginInstance> plugin;
    uint32_t window = 0;
    std::vector<std::pair<int, int>> sizeRequests;
};

TEST_F(X11Scale, ADesktopAt192DotsPerInchGetsTheEditorAtTwice) {
    setDesktopDpi(192);
    // The host learns the size before opening, and sizes its window from it.
    EXPECT_EQ(plugin->rect(), std::make_pair(500, 606));
    server->resizeWindow(window, 500, 606);
    openShown();
    EXPECT_EQ(server->size(child()), std::make_pair(500, 606));
    EXPECT_EQ(plugin->rect(), std::make_pair(500, 606));
    // Clicks at the factor: Hold (editor pixels 207 to 246 across, 1 to 20 down) at its last
    // device pixel, then the size button, which grows host window and child at the factor.
    server->click(child(), 2 * 247 - 1, 2 * 11);
    EXPECT_TRUE(idleUntil([&] { return plugin->parameter(2) == 1.0f; }));
    server->click(child(), 2 * (250 - 45), 2 * (303 - 10));
    EXPECT_TRUE(idleUntil([&] { return server->size(child()) == std::make_pair(680, 800); }));
    EXPECT_EQ(sizeRequests, (std::vector<std::pair<int, int>>{{680, 800}}));
    EXPECT_EQ(server->size(window), std::make_pair(680, 800));
}

TEST_F(X11Scale, AHostsFactorBeforeOpeningBeatsTheDesktops) {
    setDesktopDpi(192);
    ASSERT_EQ(sendScale(1.5f), 1);
    const auto rect = plugin->rect();
    EXPECT_NEAR(rect.first, 375, 1);
    EXPECT_NEAR(rect.second, 455, 1);
    openShown();
    EXPECT_EQ(server->size(child()), rect);
}

TEST_F(X11Scale, WithoutADesktopFactorTheEditorIsItsOwnSize) {
    EXPECT_EQ(plugin->rect(), std::make_pair(250, 303));
    openShown();
    EXPECT_EQ(server->size(child()), std::make_pair(250, 303));
}

TEST_F(X11Scale, AFactorStatedWhileOpenResizesTheHostsWindowAndTheChild) {
    openShown();
    ASSERT_EQ(sendScale(2.0f), 1);
    EXPECT_TRUE(idleUntil([&] { return server->size(child()) == std::make_pair(500, 606); }));
    EXPECT_EQ(sizeRequests, (std::vector<std::pair<int, int>>{{500, 606}}));
    EXPECT_EQ(server->size(window), std::make_pair(500, 606));
    EXPECT_EQ(plugin->rect(), std::make_pair(500, 606));
    // The picture fills the grown child: its lower right corner shows the panel, not black.
    const std::vector<uint32_t> pixels = server->image(child());
    ASSERT_EQ(pixels.size(), 500u * 606u);
    const uint32_t corner = pixels[605 * 500 + 499];
    EXPECT_GT((corner >> 8) & 0xFF, 40u) << std::hex << corner;
    // Back down, and the host follows again.
    ASSERT_EQ(sendScale(1.0f), 1);
    EXPECT_TRUE(idleUntil([&] { return server->size(child()) == std::make_pair(250, 303); }));
    EXPECT_EQ(server->size(window), std::make_pair(250, 303));
}

} // namespace
