/*
 * Builds what the X11 tests compare: a programme of audio, the frames the vuhost program renders
 * from it headlessly, and a host that drives the plug-in's editor on a real server. headlessFrames
 * writes the programme to a scratch WAV file, runs the vuhost executable through the shell without
 * DISPLAY, and reads back frames 0 and kMovingFrame, caching them per option list. HostedEditor
 * prepares host and plug-in in the render command's order, opens the editor into its own X11
 * window, sends each effEditIdle to the idle thread at least kIdleGapMs apart, and feeds audio in
 * blocks that never cross a frame boundary. compare counts differing pixels so that failures are
 * readable.
 */
#include "HostedEditor.h"

#include "AudioFile.h"
#include "Error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <ostream>
#include <thread>
#include <unistd.h>

namespace x11test {

namespace {

// Each call makes a new folder named by the process id and an atomic counter, so two callers in
// one process never share a folder.
std::filesystem::path scratchFolder() {
    static std::atomic<int> counter{0};
    auto path = std::filesystem::temp_directory_path() /
                ("rv-x11-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path);
    return path;
}

// Wraps text in single quotes for the shell and turns each inner quote into '\'' (close, escaped
// quote, reopen): ab'c becomes 'ab'\''c'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

} // namespace

vuhost::AudioData programme() {
    vuhost::AudioData audio;
    audio.sampleRate = kRate;
    audio.channels = 2;
    audio.encoding = vuhost::SampleEncoding::Float32;
    // The audio runs through the end of frame kMovingFrame: (6 + 1) * 4800 = 33600 frames, or
    // 67200 interleaved samples, silent before sample 5 * 4800 = 24000.
    const std::size_t frames = std::size_t(kMovingFrame + 1) * kFrameSamples;
    audio.samples.assign(frames * 2, 0.0);
    for (std::size_t n = std::size_t(kToneFrame) * kFrameSamples; n < frames; ++n) {
        const double phase = 2.0 * std::numbers::pi * 1000.0 * double(n) / kRate;
        // Exact in a float file: the plug-in gets the same samples from the file and from us.
        audio.samples[2 * n] = double(float(1.25 * std::sin(phase)));
        // The right channel takes the cosine at another amplitude, so the two channels carry
        // different samples.
        audio.samples[2 * n + 1] = double(float(1.125 * std::cos(phase)));
    }
    return audio;
}

const std::map<int, Image>& headlessFrames(const std::vector<std::string>& extra) {
    // The cache is keyed by the whole option list, and a failed rendering is cached as an empty
    // map, so it is not run again.
    static std::map<std::vector<std::string>, std::map<int, Image>> cache;
    auto found = cache.find(extra);
    if (found != cache.end()) return found->second;
    const std::filesystem::path dir = scratchFolder();
    const std::string wav = (dir / "programme.wav").string();
    vuhost::writeAudioFile(wav, programme());
    // Without DISPLAY: vuhost's own headless display, whatever the test runs on.
    std::string command = "env -u DISPLAY " + quoted(VUHOST_EXE) + " render " + quoted(RV47T_PLUGIN) +
                          " " + quoted(wav) + " --out " + quoted((dir / "frames").string()) +
                          " --fps " + std::to_string(kFps) + " --seconds " +
                          std::to_string(double(kMovingFrame) / kFps);
    // Each extra option is quoted on its own, so a value with spaces stays one argument.
    for (const std::string& e : extra) command += " " + quoted(e);
    // Output and errors go to a log inside the scratch folder, which is deleted with it below.
    command += " > " + quoted((dir / "log").string()) + " 2>&1";
    std::map<int, Image> frames;
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "the headless rendering failed: " << command;
    } else {
        for (int k : {0, kMovingFrame}) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%04d.png", k);
            frames[k] = vuhost::readPng((dir / "frames" / name).string());
        }
    }
    std::error_code ec;
    // Errors from remove_all land in ec, so a failed cleanup does not throw.
    std::filesystem::remove_all(dir, ec);
    return cache[extra] = std::move(frames);
}

Difference compare(const Image& a, const Image& b) {
    Difference d;
    // Pictures of different sizes return at once with count 0, so callers must check sizesDiffer.
    if (a.width != b.width || a.height != b.height) {
        d.sizesDiffer = true;
        return d;
    }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y) && d.count++ == 0) {
                d.x = x;
                d.y = y;
            }
    return d;
}

std::ostream& operator<<(std::ostream& out, const Difference& d) {
    if (d.sizesDiffer) return out << "pictures of different sizes";
    return out << d.count << " pixels differ, the first at (" << d.x << ", " << d.y << ")";
}

HostedEditor::HostedEditor() : plugin_(vuhost::Plugin::load(RV47T_PLUGIN)), audio_(programme()) {
    // The steps of `vuhost render`, in its order, so that both hosts show the same state.
    host_.setSampleRate(float(kRate));
    host_.setBlockSize(kBlock);
    plugin_->open();
    plugin_->setSampleRate(float(kRate));
    plugin_->setBlockSize(kBlock);
    plugin_->setSpeakerArrangement(2);
    plugin_->setProcessPrecision(false);
    // The size is asked before the editor opens, so the window starts at the editor's closed size.
    const auto [w, h] = editorRect();
    window_ = vuhost::EditorWindow::create(w, h, vuhost::EditorWindow::System::X11);
    // Lets the plug-in's size requests resize the host window; the destructor clears this before
    // window_ goes.
    host_.setWindowResizer([this](int width, int height) { return window_->resize(width, height); });
}

HostedEditor::~HostedEditor() {
    // The editor is closed on this thread if it is still open, and the plug-in is released before
    // the window it drew into.
    if (open_) close(false);
    host_.setWindowResizer(nullptr);
    plugin_.reset();
    window_.reset();
}

xcb_window_t HostedEditor::hostWindow() const {
    // The window's handle carries the X window id as a pointer-sized integer.
    return xcb_window_t(reinterpret_cast<std::uintptr_t>(window_->handle()));
}

bool HostedEditor::open() {
    open_ = plugin_->dispatch(effEditOpen, 0, 0, window_->handle()) != 0;
    return open_;
}

bool HostedEditor::openOnScreen() {
    const auto onScreen = [this] { return editorWindows().size() == 1; };
    if (open() && onScreen()) return true;
    ++lateOpenings_;
    // Set even when effEditOpen answered 0, so that close and the destructor still send
    // effEditClose.
    open_ = true; // open, drawn off screen until its window comes
    return idleUntil([&] {
        const bool shown = onScreen();
        if (!shown) ++lateIdles_;
        return shown;
    });
}

void HostedEditor::close(bool onIdleThread) {
    if (onIdleThread) idler_.run([this] { plugin_->dispatch(effEditClose); });
    else plugin_->dispatch(effEditClose);
    open_ = false;
}

void HostedEditor::idle() {
    const auto due = lastIdle_ + std::chrono::milliseconds(kIdleGapMs);
    // lastIdle_ starts at the clock's epoch, so the first idle does not wait.
    if (std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
    idler_.run([this] { plugin_->dispatch(effEditIdle); });
    lastIdle_ = std::chrono::steady_clock::now();
    window_->pump();
}

bool HostedEditor::idleUntil(const std::function<bool()>& done, int timeoutMs) {
    return x11test::idleUntil(done, [this] { idle(); }, timeoutMs);
}

void HostedEditor::feed(std::size_t from, std::size_t to) {
    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
        in[c].resize(kBlock);
        out[c].resize(kBlock);
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    std::size_t position = from;
    while (position < to) {
        // frameEnd is the next frame boundary: at position 5000 it is (5000 / 4800 + 1) * 4800 =
        // 9600, so the block is min(to - 5000, 4600, 512) = 512, while at 9500 it is 100.
        const std::size_t frameEnd = (position / kFrameSamples + 1) * kFrameSamples;
        const std::size_t count = std::min({to - position, frameEnd - position, std::size_t(kBlock)});
        for (std::size_t i = 0; i < count; ++i)
            for (int c = 0; c < 2; ++c) {
                const std::size_t n = position + i;
                // Samples past the programme's end are fed as silence.
                in[c][i] = n < audio_.frames() ? float(audio_.samples[2 * n + std::size_t(c)]) : 0.0f;
            }
        plugin_->processReplacing(inputs, outputs, VstInt32(count));
        position += count;
    }
}

void HostedEditor::click(int x, int y, std::function<bool()> heldUntil) {
    const std::vector<xcb_window_t> editors = editorWindows();
    // The fatal assertion returns from click unless there is exactly one editor window.
    ASSERT_EQ(editors.size(), 1u);
    if (!heldUntil) {
        const int before = host_.editsBegun();
        // By default the button is held until the host counts more begun edits than it had before
        // the press.
        heldUntil = [this, before] { return host_.editsBegun() > before; };
    }
    server_.clickHeld(editors.front(), x, y, heldUntil, [this] { idle(); });
}

std::vector<xcb_window_t> HostedEditor::editorWindows() { return server_.children(hostWindow()); }

} // namespace x11test
