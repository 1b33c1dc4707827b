// The picture on the X server is the software rendering, pixel for pixel: two instances of the
// .so, one shown in a window of the X server, the other in a window of this process's headless
// display (as vuhost shows it), get the same state; the picture read back from the server equals
// the one presented to the headless display, in both sizes, at rest and with needles and LEDs
// moving.
#include "X11TestSupport.h"

#include "platform/headless/HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace x11test;

// The headless display this process offers the .so (what vuhost offers): one window.
struct Twin {
    int32_t width = 250, height = 303;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(250) * 303, 0u);
    const RvHeadlessClient* client = nullptr;
    uint32_t clock = 50000;
} twin;
char twinWindow; // its handle

int isWindow(const void* handle) { return handle == &twinWindow ? 1 : 0; }
int windowSize(const void* handle, int32_t* width, int32_t* height) {
    if (handle != &twinWindow) return 0;
    *width = twin.width;
    *height = twin.height;
    return 1;
}
int resizeWindow(const void* handle, int32_t width, int32_t height) {
    if (handle != &twinWindow || width <= 0 || height <= 0) return 0;
    twin.width = width;
    twin.height = height;
    twin.pixels.assign(size_t(width) * size_t(height), 0u);
    return 1;
}
uint32_t tickCount() { return twin.clock; }
void sleep(uint32_t milliseconds) { twin.clock += milliseconds; }
void present(const void* handle, int32_t x, int32_t y, int32_t width, int32_t height,
             const uint32_t* pixels, int32_t stride) {
    if (handle != &twinWindow) return;
    for (int32_t row = 0; row < height; ++row)
        for (int32_t col = 0; col < width; ++col)
            if (x + col < twin.width && y + row < twin.height && x + col >= 0 && y + row >= 0)
                twin.pixels[size_t(y + row) * size_t(twin.width) + size_t(x + col)] =
                    pixels[size_t(row) * size_t(stride) + size_t(col)] & 0xFFFFFF;
}
int attach(const void* handle, const RvHeadlessClient* client) {
    if (handle != &twinWindow) return 0;
    twin.client = client;
    return 1;
}
void detach(const void*, const RvHeadlessClient* client) {
    if (twin.client == client) twin.client = nullptr;
}
const RvHeadlessDisplay twinDisplay = {kHeadlessDisplayVersion, sizeof(RvHeadlessDisplay),
                                       &isWindow, &windowSize, &resizeWindow, &tickCount, &sleep,
                                       &present, &attach, &detach};

} // namespace

extern "C" __attribute__((visibility("default"))) const RvHeadlessDisplay*
rvHeadlessDisplay(uint32_t version) {
    return version <= kHeadlessDisplayVersion ? &twinDisplay : nullptr;
}

namespace {

class X11Picture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "no X server";
        ASSERT_TRUE(onServer.ok() && offServer.ok());
        host = HostState{};
        host.server = &server;
        window = server.createWindow(10, 10, 250, 303);
        host.window = window;
        // Both editors ask the host for the same size; the headless window follows too.
        host.resized = [](int width, int height) { resizeWindow(&twinWindow, width, height); };
        ASSERT_EQ(onServer.open(window), 1);
        ASSERT_EQ(offServer.open(reinterpret_cast<uintptr_t>(&twinWindow)), 1);
        idleBoth();
    }
    void TearDown() override {
        onServer.close();
        offServer.close();
        server.destroyWindow(window);
        host = HostState{};
    }
    void idleBoth() {
        onServer.idle();
        offServer.idle();
        if (twin.client) twin.client->pump(twin.client->context);
    }
    // The server's picture of our child window against the headless one, waiting for the
    // server to have handled what the plug-in sent on its own connection.
    void expectSamePicture(int width, int height) {
        const auto children = server.children(window);
        ASSERT_EQ(children.size(), 1u);
        ASSERT_EQ(server.size(children[0]), std::make_pair(width, height));
        std::vector<uint32_t> expected(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                expected[size_t(y) * size_t(width) + size_t(x)] =
                    twin.pixels[size_t(y) * size_t(twin.width) + size_t(x)];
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

    XServer server;
    Plugin onServer, offServer;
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
            twin.clock += 40;
            idleBoth();
            if (step % 3 == 2) expectSamePicture(width, height);
        }
        onServer.setParameter(2, 0.0f);
        offServer.setParameter(2, 0.0f);
        idleBoth();
    }
}

} // namespace
