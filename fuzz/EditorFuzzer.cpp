// The open editor driven by the input: parameter changes, blocks of audio, idle calls on a clock
// the input moves, clicks, typing into the label's field, keys from the host, drags, wheel turns,
// state loads, sample rates, vendor requests and reopenings. Each step takes four bytes:
//   0     what (modulo 13, see Step)
//   1-3   its arguments
// at most kMaxSteps steps an input. One instance serves every input (its skin is decoded once);
// each input starts from the same state: a labelled state loaded, 48 kHz, the editor opened anew
// in a headless host window of the small size, the mouse up, no field open. Afterwards the values
// are normalised, the state saves sanely and loads back to itself, and the editor has the size
// that Xtnd selects.
#include "ChunkBuilder.h"
#include "FuzzSupport.h"
#include "HeadlessControl.h"
#include "TestHost.h"

#include "platform/Window.h"
#include "toolkit/CFrame.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace headless = platform::headless;

namespace {

constexpr std::size_t kStep = 4;
constexpr std::size_t kMaxSteps = 96;
constexpr int kSmallWidth = 250, kSmallHeight = 303, kLargeWidth = 340, kLargeHeight = 400;

enum Step {
    kSetParameter, kProcess, kIdle, kClick, kType, kEditKey, kHostKey, kLoadState, kSampleRate,
    kWheel, kDrag, kVendorSpecific, kReopen, kStepKinds
};

struct Session {
    testhost::Instance plugin;
    platform::Window host = headless::createWindow(nullptr, 0, 0, kSmallWidth, kSmallHeight);

    Session() {
        testhost::recorder().resizesWindow = true;
        testhost::recorder().resizeWindow = [this](int w, int h) { platform::setWindowSizeOnTop(host, w, h); };
    }
    platform::Window frameWindow() {
        toolkit::CFrame* frame = plugin.gui().getFrame();
        return frame ? static_cast<platform::Window>(frame->getSystemWindow()) : nullptr;
    }
    void open() {
        plugin.closeEditor();
        platform::setWindowSizeOnTop(host, kSmallWidth, kSmallHeight);
        plugin.dispatch(effEditOpen, 0, 0, host);
    }
};

Session& session() {
    static Session* shared = new Session; // lives as long as the process
    return *shared;
}

float valueFrom(std::uint8_t b) {
    switch (b) {
    case 255: return std::numeric_limits<float>::quiet_NaN();
    case 254: return std::numeric_limits<float>::infinity();
    case 253: return -1.0f;
    case 252: return 2.0f;
    default: return static_cast<float>(b) / 251.0f;
    }
}

template <typename Sample>
void processBlock(testhost::Instance& plugin, int frames, double level) {
    static Sample channels[2][128];
    for (auto& channel : channels)
        for (int i = 0; i < frames; ++i) channel[i] = static_cast<Sample>(level * ((i % 7) - 3) / 3.0);
    Sample* io[2] = {channels[0], channels[1]};
    plugin.process(io, io, frames);
}

// A press at a point of the editor, the button held for `holdMs` of the virtual clock.
void click(Session& s, std::uint8_t x, std::uint8_t y, std::uint8_t how) {
    platform::Window window = s.frameWindow();
    if (!window) return;
    const int width = headless::windowWidth(window), height = headless::windowHeight(window);
    const int px = x * width / 256, py = y * height / 256;
    platform::RawMouseState held;
    const auto button = static_cast<headless::Button>(how % 3);
    held.primary = button == headless::Button::Primary;
    held.secondary = button == headless::Button::Secondary;
    held.middle = button == headless::Button::Middle;
    held.control = (how & 4) != 0;
    held.shift = (how & 8) != 0;
    held.alt = (how & 16) != 0;
    headless::setMouseState(held);
    const platform::IRect r = platform::windowScreenRect(window);
    headless::scheduleMouseState(platform::tickCount() + 1 + (how >> 5) * 20u, {}, r.left + px, r.top + py);
    headless::press(window, px, py, button);
    headless::releaseAll();
    headless::setMouseState({});
}

void step(Session& s, const std::uint8_t* c) {
    testhost::Instance& plugin = s.plugin;
    switch (c[0] % kStepKinds) {
    case kSetParameter:
        plugin.record->setParameter(plugin.record, static_cast<VstInt32>(c[1] % 6) - 1, valueFrom(c[2]));
        break;
    case kProcess: {
        const int frames = c[1] % 129;
        const double level = c[2] == 255 ? std::numeric_limits<double>::quiet_NaN() : c[2] / 64.0;
        if (c[3] & 1) processBlock<double>(plugin, frames, level);
        else processBlock<float>(plugin, frames, level);
        break;
    }
    case kIdle:
        headless::advanceClock(c[1]);
        plugin.dispatch(effEditIdle);
        break;
    case kClick: click(s, c[1], c[2], c[3]); break;
    case kType: {
        const char text[3] = {static_cast<char>(c[1] % 95 + 32), static_cast<char>(c[2] % 95 + 32), 0};
        headless::typeText(c[3] & 1 ? text : text + 1);
        break;
    }
    case kEditKey: headless::pressKey(static_cast<headless::EditKey>(c[1] % 8)); break;
    case kHostKey:
        plugin.dispatch(c[3] & 1 ? effEditKeyUp : effEditKeyDown, c[1], c[2] % 64, nullptr,
                        static_cast<float>(c[3] >> 1 & 15));
        break;
    case kLoadState: {
        std::string label(c[1] % 48 == 47 ? 300 : c[1] % 48, static_cast<char>(c[2] % 95 + 32));
        if (c[3] & 1) plugin.loadChunk(testhost::labelledChunk(label, valueFrom(c[2]), c[3] / 255.0f, c[3] & 2 ? 1.0f : 0.0f, c[3] & 4 ? 1.0f : 0.0f));
        else plugin.loadChunk(testhost::floatChunk({valueFrom(c[1]), valueFrom(c[2]), c[3] & 2 ? 1.0f : 0.0f, c[3] & 4 ? 1.0f : 0.0f}));
        break;
    }
    case kSampleRate: {
        static const float rates[] = {1000.0f, 44100.0f, 48000.0f, 768000.0f, 0.0f, -1.0f, 1e30f,
                                      std::numeric_limits<float>::quiet_NaN()};
        plugin.dispatch(effSetSampleRate, 0, 0, nullptr, rates[c[1] % 8]);
        break;
    }
    case kWheel:
        if (platform::Window window = s.frameWindow())
            headless::turnWheel(window, c[1] * headless::windowWidth(window) / 256,
                                c[2] * headless::windowHeight(window) / 256, (c[3] - 128) * 8);
        break;
    case kDrag:
        if (platform::Window window = s.frameWindow()) {
            switch (c[1] % 4) {
            case 0: headless::dragEnter(window, c[2] % 3); break;
            case 1: headless::dragOver(window); break;
            case 2: headless::drop(window); break;
            default: headless::dragLeave(window); break;
            }
        }
        break;
    case kVendorSpecific: {
        constexpr VstInt32 pres = ('P' << 24) | ('r' << 16) | ('e' << 8) | 'S';
        constexpr VstInt32 aecs = ('A' << 24) | ('e' << 16) | ('C' << 8) | 's';
        plugin.dispatch(effVendorSpecific, c[1] & 1 ? pres : aecs, c[2], nullptr, valueFrom(c[3]) * 4.0f);
        break;
    }
    case kReopen:
        if (c[1] & 1) s.open();
        else plugin.closeEditor();
        break;
    default: break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Session& s = session();
    testhost::takeCalls(); // the host's record of calls would grow with every input
    headless::setMouseState({});
    s.plugin.loadChunk(testhost::labelledChunk("Fuzz", 0.625f, 0.5f, 0.0f, 0.0f));
    s.plugin.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    s.open();

    for (std::size_t at = 0, steps = 0; at + kStep <= size && steps < kMaxSteps; at += kStep, ++steps)
        step(s, data + at);

    if (headless::focusedEditField()) headless::cancelEditField();
    s.plugin.dispatch(effEditIdle);
    for (VstInt32 i = 0; i < 4; ++i) {
        const float v = s.plugin.effect().getParameter(i);
        FUZZ_REQUIRE(v >= 0.0f && v <= 1.0f);
    }
    const auto saved = s.plugin.chunk();
    FUZZ_REQUIRE(saved.size() == 16 || (saved.size() >= 22 && saved.size() <= 276));
    s.plugin.loadChunk(saved);
    FUZZ_REQUIRE(s.plugin.chunk() == saved);
    if (s.frameWindow()) {
        ERect* rect = nullptr;
        s.plugin.dispatch(effEditGetRect, 0, 0, &rect);
        FUZZ_REQUIRE(rect != nullptr);
        const bool large = s.plugin.effect().getParameter(3) > 0.5f;
        FUZZ_REQUIRE(rect->right - rect->left == (large ? kLargeWidth : kSmallWidth));
        FUZZ_REQUIRE(rect->bottom - rect->top == (large ? kLargeHeight : kSmallHeight));
    }
    return 0;
}
