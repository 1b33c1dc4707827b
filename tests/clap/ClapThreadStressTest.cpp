// The CLAP interface's threads at once: a second thread processes (the host's audio thread, with
// parameter events in its blocks) while the main thread creates, sets, idles and destroys the
// editor 200 times and saves the state between. Every host call the plug-in makes must come on
// the thread its rule names (the host checks), the audio must pass unchanged throughout, and a
// ThreadSanitizer build (scripts/test runs this label under it) must find no race.
#include "EditorViews.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>

using namespace claptest;

TEST(ClapThreads, ProcessingWhileTheEditorIsOpenedIdledAndClosed200Times) {
    constexpr int kLives = 200;
    auto view = clapView();
    vuhost::ClapInstance& instance = view->instance();
    const clap_plugin& p = instance.plugin();
    const clap_plugin_gui& gui = *instance.gui();
    ASSERT_TRUE(instance.activate(48000, 1, 1024));

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<bool> unchanged{true};
    std::thread audio([&] {
        ASSERT_TRUE(instance.startProcessing());
        std::mt19937 random(16);
        std::vector<float> left(1024), right(1024), outLeft(1024), outRight(1024);
        vuhost::InputEvents events;
        while (!stop) {
            const auto frames = static_cast<uint32_t>(1 + random() % 1024);
            for (uint32_t n = 0; n < frames; ++n) {
                left[n] = static_cast<float>(static_cast<int>(random() % 4001) - 2000) / 1000.0f;
                right[n] = -left[n] * 0.5f;
            }
            events.clear();
            if (random() % 4 == 0) {
                const auto param = static_cast<clap_id>(random() % 4);
                events.addValue(param, random() % frames, static_cast<double>(random() % 4));
            }
            float* in[2] = {left.data(), right.data()};
            float* out[2] = {outLeft.data(), outRight.data()};
            if (instance.process(in, out, frames, &events) != kClapProcessContinue ||
                std::memcmp(left.data(), outLeft.data(), frames * sizeof(float)) != 0 ||
                std::memcmp(right.data(), outRight.data(), frames * sizeof(float)) != 0)
                unchanged = false;
            ++blocks;
        }
        instance.stopProcessing();
    });

    view->makeWindow(250, 303);
    for (int life = 0; life < kLives; ++life) {
        ASSERT_TRUE(gui.create(&p, vuhost::ClapInstance::windowApi(), false)) << life;
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(gui.get_size(&p, &width, &height));
        view->window().resize(static_cast<int>(width), static_cast<int>(height));
        const clap_window parent = view->parentWindow();
        gui.set_scale(&p, 1.0);
        ASSERT_TRUE(gui.set_parent(&p, &parent)) << life;
        ASSERT_TRUE(gui.show(&p));
        for (int tick = 0; tick < 3; ++tick) {
            instance.fireTimers();
            view->window().pump();
        }
        if (life % 10 == 0) {
            ASSERT_TRUE(instance.saveState());
            gui.hide(&p);
            gui.show(&p);
        }
        gui.destroy(&p);
    }
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_TRUE(unchanged.load());
    EXPECT_TRUE(instance.host().timers().empty());
    const auto violations = instance.host().violations();
    EXPECT_TRUE(violations.empty()) << violations.front();
}
