// One effEditIdle of the large editor with both needles and both LEDs moving, through the plug-in's
// VST interface: in a window on the X server named by $DISPLAY (the idle, then a round trip that
// reads a pixel of the host window back, so the picture has reached the server), and in a window
// of vuhost's headless display (the idle and the delivery of the frame to the host window). The
// ratio of the two medians is printed at the end (medians: the X server is another process, and
// a busy machine gives it the processor late now and then).
//
// The editor paces its steps (a step sooner than 50 ms after the last one is skipped), so every
// iteration first waits, untimed, until 110 ms have passed: on the real clock for the X11 window,
// on the display's virtual clock for both. Both also sleep those 110 ms on the real clock, as a
// host's GUI thread does between idles: an idle that follows a sleep finds its caches cold, one
// that follows at once finds them warm, and the ratio would measure that instead of the display.
#include "EditorWindow.h"
#include "Plugin.h"
#include "VstHost.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <thread>
#include <vector>

namespace {

using vuhost::EditorWindow;

constexpr int kRate = 48000;
constexpr int kStepMs = 110;
constexpr int kStepSamples = kRate * kStepMs / 1000;
constexpr int kIterations = 60;

double medianSeconds[2] = {0.0, 0.0}; // headless, X11

// The plug-in with its editor open in a host window and switched to the large size.
class Scene {
public:
    explicit Scene(EditorWindow::System system) : plugin_(vuhost::Plugin::load(RV47T_PLUGIN)) {
        host_.setSampleRate(float(kRate));
        plugin_->open();
        plugin_->setSampleRate(float(kRate));
        plugin_->setBlockSize(512);
        plugin_->setSpeakerArrangement(2);
        window_ = EditorWindow::create(250, 303, system);
        // Every window shares the headless display's clock: the X11 one only through this.
        clock_ = EditorWindow::create(1, 1);
        host_.setWindowResizer([this](int w, int h) { return window_->resize(w, h); });
        open_ = plugin_->dispatch(effEditOpen, 0, 0, window_->handle()) != 0;
        plugin_->setParameter(plugin_->findParameter("Xtnd"), 1.0f);
        plugin_->setMains(true);
        step(false);
        if (system == EditorWindow::System::X11) {
            connection_ = xcb_connect(nullptr, nullptr);
            real_ = true;
        }
    }
    ~Scene() {
        if (open_) plugin_->dispatch(effEditClose);
        host_.setWindowResizer(nullptr);
        plugin_.reset();
        if (connection_) xcb_disconnect(connection_);
    }
    // Open at the large size, and in the X11 window as a child window of the plug-in's own
    // (not drawn off screen).
    bool ready() const {
        if (!open_ || window_->width() != 340 || window_->height() != 400) return false;
        if (!real_) return true;
        if (xcb_connection_has_error(connection_)) return false;
        const auto id = xcb_window_t(reinterpret_cast<std::uintptr_t>(window_->handle()));
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, id), nullptr);
        const bool child = tree && xcb_query_tree_children_length(tree) == 1;
        std::free(tree);
        return child;
    }

    // Audio for the next step (untimed): a 1 kHz tone past full scale, loud and soft by turns,
    // so that both needles move and both LEDs are lit again at every step.
    void prepare() {
        const float amplitude = (steps_ % 2) ? 1.25f : 0.4f;
        std::vector<float> left(kStepSamples), right(kStepSamples), out(kStepSamples);
        for (int n = 0; n < kStepSamples; ++n) {
            const double phase = 2.0 * std::numbers::pi * 1000.0 * double(fed_ + n) / kRate;
            left[std::size_t(n)] = float(amplitude * std::sin(phase));
            right[std::size_t(n)] = float(amplitude * 0.9 * std::cos(phase));
        }
        fed_ += kStepSamples;
        for (int at = 0; at < kStepSamples; at += 512) {
            float* in[2] = {left.data() + at, right.data() + at};
            float* outs[2] = {out.data(), out.data()};
            plugin_->processReplacing(in, outs, std::min(512, kStepSamples - at));
        }
        clock_->waitUntil(clock_->elapsed() + kStepMs);
        std::this_thread::sleep_until(lastStep_ + std::chrono::milliseconds(kStepMs));
        ++steps_;
    }

    // The timed part: one idle and the delivery of its picture.
    void step(bool timed = true) {
        plugin_->dispatch(effEditIdle);
        window_->pump();
        if (real_ && timed) {
            // A round trip that reads the host window: the plug-in's drawing, sent before, has
            // been taken by the server.
            const auto id = xcb_window_t(reinterpret_cast<std::uintptr_t>(window_->handle()));
            std::free(xcb_get_image_reply(
                connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0, 1, 1, ~0u),
                nullptr));
        }
        lastStep_ = std::chrono::steady_clock::now();
    }

private:
    vuhost::VstHost host_;
    std::unique_ptr<vuhost::Plugin> plugin_;
    std::unique_ptr<EditorWindow> window_, clock_;
    xcb_connection_t* connection_ = nullptr;
    bool real_ = false;
    bool open_ = false;
    long fed_ = 0;
    int steps_ = 0;
    std::chrono::steady_clock::time_point lastStep_{};
};

void idleOfTheLargeEditor(benchmark::State& state, EditorWindow::System system, int slot) {
    Scene scene(system);
    if (!scene.ready()) {
        state.SkipWithError("the editor did not open at 340 x 400 in a window of its own in the host's");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        scene.prepare();
        const auto start = std::chrono::steady_clock::now();
        scene.step();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) medianSeconds[slot] = times[times.size() / 2];
}

void BM_IdleHeadless(benchmark::State& state) { idleOfTheLargeEditor(state, EditorWindow::System::Native, 0); }
void BM_IdleX11(benchmark::State& state) { idleOfTheLargeEditor(state, EditorWindow::System::X11, 1); }

BENCHMARK(BM_IdleHeadless)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleX11)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (medianSeconds[0] > 0.0 && medianSeconds[1] > 0.0)
        std::printf("X11 idle / headless idle (medians): %.0f us / %.0f us = %.2fx (target below 2x)\n",
                    medianSeconds[1] * 1e6, medianSeconds[0] * 1e6, medianSeconds[1] / medianSeconds[0]);
    return 0;
}
