// The picture on the X server is the software rendering, pixel for pixel: two instances of the
// .so, one shown in a window of the X server, the other in a window of vuhost's headless display
// (which this program offers, as vuhost does), get the same state; the picture read back from the
// server equals the one presented to the headless display, in both sizes, at rest and with
// needles and LEDs moving.
#include "EditorWindow.h"
#include "PluginInstance.h"
#include "VstHost.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace x11test;

class X11Picture : public ::testing::Test {
protected:
    void SetUp() override {
        window = server.createWindow(10, 10, 250, 303);
        // Both editors ask the host for the same size; both host windows follow.
        host.setWindowResizer([this](int width, int height) {
            server.resizeWindow(window, width, height);
            return twin->resize(width, height);
        });
        ASSERT_EQ(onServer.open(window), 1);
        ASSERT_EQ(offServer.open(reinterpret_cast<uintptr_t>(twin->handle())), 1);
        idleBoth();
    }
    void TearDown() override {
        onServer.close();
        offServer.close();
        server.destroyWindow(window);
        host.setWindowResizer(nullptr);
    }
    void idleBoth() {
        onServer.idle();
        offServer.idle();
        twin->pump();
    }
    // The server's picture of our child window against the headless one, waiting for the
    // server to have handled what the plug-in sent on its own connection.
    void expectSamePicture(int width, int height) {
        const auto children = server.children(window);
        ASSERT_EQ(children.size(), 1u);
        ASSERT_EQ(server.size(children[0]), std::make_pair(width, height));
        const vuhost::Image headless = twin->capture();
        ASSERT_EQ(headless.width, width);
        ASSERT_EQ(headless.height, height);
        std::vector<uint32_t> expected(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                expected[size_t(y) * size_t(width) + size_t(x)] = headless.at(x, y) & 0xFFFFFF;
        std::vector<uint32_t> shown;
        for (int attempt = 0; attempt < 100 && shown != expected; ++attempt) {
            if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            shown = server.image(children[0]);
        }
        ASSERT_EQ(shown.size(), expected.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] != expected[i] && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0u) << "first at " << first % size_t(width) << ","
                                 << first / size_t(width) << ": server " << std::hex
                                 << shown[first] << ", headless " << expected[first];
    }

    vuhost::VstHost host;
    XServer server;
    // The headless display's window, on its virtual clock.
    std::unique_ptr<vuhost::EditorWindow> twin = vuhost::EditorWindow::create(250, 303);
    PluginInstance onServer, offServer;
    uint32_t window = 0;
};

TEST_F(X11Picture, TheServerShowsTheHeadlessPictureInBothSizesAtRestAndMoving) {
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "small");
        const int width = large ? 340 : 250, height = large ? 400 : 303;
        if (large) {
            onServer.setParameter(3, 1.0f);
            offServer.setParameter(3, 1.0f);
            idleBoth();
            idleBoth();
        }
        expectSamePicture(width, height);
        onServer.setParameter(2, 1.0f); // hold needles too
        offServer.setParameter(2, 1.0f);
        for (int step = 0; step < 6; ++step) {
            onServer.feed(8);
            offServer.feed(8);
            twin->waitUntil(twin->elapsed() + 40);
            idleBoth();
            if (step % 3 == 2) expectSamePicture(width, height);
        }
        onServer.setParameter(2, 0.0f);
        offServer.setParameter(2, 0.0f);
        idleBoth();
    }
}

} // namespace
