/*
 * Implements the two editor views. VstView loads the VST 2.4 module and drives it through its
 * dispatcher; ClapView drives a vuhost::ClapInstance through its gui extension. Each view restores
 * a state and opens its editor, then processes stereo blocks in place with an optional switch
 * change at one frame. Each show() is one idle step followed by a capture of the window. Both
 * destructors tear down the plug-in before the window it draws into. tone fills blocks with a
 * continuous 1 kHz sine at the shared 48 kHz rate.
 */
#include "EditorViews.h"

#include "Error.h"

#include <cmath>
#include <numbers>

namespace claptest {

namespace {

constexpr double kRate = 48000.0;
constexpr uint32_t kMaxBlock = 16384;

// Maps a switch position to the VST's normalised value by dividing by the last position: Headroom
// has 0 to 3, Mode 0 to 2, others 0 to 1. For example, Headroom 2 gives 2/3 and Mode 1 gives 0.5.
float storedFor(Param param, uint32_t position) {
    const float last = param == kHeadroom ? 3.0f : param == kMode ? 2.0f : 1.0f;
    return static_cast<float>(position) / last;
}

class VstView final : public EditorView {
public:
    // The editor closes and processing stops while the plug-in and window are still alive. The
    // resizer is cleared before the window goes, so no resize can reach a freed window.
    ~VstView() override {
        if (plugin_) {
            plugin_->dispatch(effEditClose);
            plugin_->setMains(false);
        }
        host_.setWindowResizer(nullptr);
        plugin_.reset();
        window_.reset();
    }

    // The state, rate and block size are set before the editor opens. The resizer is installed
    // before effEditOpen, so a resize the editor requests while opening reaches the window.
    void open(const std::vector<uint8_t>& state) override {
        plugin_ = vuhost::Plugin::load(kVstModule);
        plugin_->open();
        plugin_->setChunk(state);
        plugin_->setSampleRate(static_cast<float>(kRate));
        plugin_->setBlockSize(kMaxBlock);
        window_ = vuhost::EditorWindow::create(rect().first, rect().second);
        host_.setWindowResizer([this](int w, int h) { return window_->resize(w, h); });
        plugin_->dispatch(effEditOpen, 0, 0, window_->handle());
        window_->resize(rect().first, rect().second);
        plugin_->setMains(true);
    }

    void process(std::vector<float>& left, std::vector<float>& right,
                 std::optional<Change> change) override {
        const auto frames = static_cast<uint32_t>(left.size());
        // Splitting the block at the change frame makes the new value apply from that frame on. A
        // frame past the block clamps to its end: frame 300 in 256 frames gives split 256, a full
        // first part and an empty second part.
        const uint32_t split = change ? std::min(change->frame, frames) : frames;
        float* part[2] = {left.data(), right.data()};
        plugin_->processReplacing(part, part, static_cast<VstInt32>(split));
        if (change)
            plugin_->setParameter(change->param, storedFor(change->param, change->position));
        float* rest[2] = {left.data() + split, right.data() + split};
        plugin_->processReplacing(rest, rest, static_cast<VstInt32>(frames - split));
    }

    vuhost::Image show() override {
        plugin_->dispatch(effEditIdle);
        window_->pump();
        return window_->capture();
    }

    std::vector<uint8_t> state() override { return plugin_->getChunk(); }

private:
    // Returns 0 x 0 when the editor hands back no rect.
    std::pair<int, int> rect() const {
        ERect* r = nullptr;
        plugin_->dispatch(effEditGetRect, 0, 0, &r);
        return r ? std::make_pair(r->right - r->left, r->bottom - r->top) : std::make_pair(0, 0);
    }

    vuhost::VstHost host_;
    std::unique_ptr<vuhost::Plugin> plugin_;
};

} // namespace

std::unique_ptr<EditorView> vstView() {
    return std::make_unique<VstView>();
}

std::unique_ptr<ClapView> clapView(vuhost::ClapHostOffer offer) {
    return std::make_unique<ClapView>(offer);
}

ClapView::ClapView(vuhost::ClapHostOffer offer) : instance_(newInstance(offer)) {}

ClapView::~ClapView() {
    instance_.reset(); // ends processing and closes the editor before its window goes
    window_.reset();
}

clap_window ClapView::parentWindow() const {
    clap_window parent{};
    // The window handle is used as the HWND on Windows and, elsewhere, as the X window id through
    // uintptr_t.
    parent.api = vuhost::ClapInstance::windowApi();
#if defined(_WIN32)
    parent.win32 = window_->handle();
#else
    parent.x11 = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window_->handle()));
#endif
    return parent;
}

void ClapView::makeWindow(int width, int height) {
    window_ = vuhost::EditorWindow::create(width, height);
    instance_->host().setResizer([this](uint32_t w, uint32_t h) {
        return window_->resize(static_cast<int>(w), static_cast<int>(h));
    });
}

// The order matters. The state is loaded first, then the editor is created, sized from get_size,
// and shown in a window of that size, and only then does processing start. A refused state or a
// failed create, parent or show throws vuhost::Error.
void ClapView::open(const std::vector<uint8_t>& state) {
    if (!instance_->loadState(state)) throw vuhost::Error("the CLAP plug-in refused the state");
    const clap_plugin& p = instance_->plugin();
    const clap_plugin_gui& gui = *instance_->gui();
    if (!gui.create(&p, vuhost::ClapInstance::windowApi(), false))
        throw vuhost::Error("gui create failed");
    uint32_t width = 0, height = 0;
    gui.get_size(&p, &width, &height);
    makeWindow(static_cast<int>(width), static_cast<int>(height));
    const clap_window parent = parentWindow();
    if (!gui.set_parent(&p, &parent) || !gui.show(&p))
        throw vuhost::Error("the editor did not open");
    instance_->activate(kRate, 1, kMaxBlock);
    instance_->startProcessing();
}

void ClapView::process(std::vector<float>& left, std::vector<float>& right,
                       std::optional<Change> change) {
    vuhost::InputEvents events;
    // CLAP takes the switch position itself as the plain value, unlike VstView, which converts it
    // through storedFor. The event sits at the change's frame within the block.
    if (change) events.addValue(change->param, change->frame, change->position);
    float* channels[2] = {left.data(), right.data()};
    // Processing is in place: the same channel arrays serve as input and output.
    instance_->process(channels, channels, static_cast<uint32_t>(left.size()), &events);
}

vuhost::Image ClapView::show() {
    instance_->fireTimers();
    window_->pump();
    return window_->capture();
}

void tone(std::vector<float>& left, std::vector<float>& right, std::size_t frames, double level,
          double rightLevel, std::size_t& phase) {
    left.resize(frames);
    right.resize(frames);
    for (std::size_t n = 0; n < frames; ++n, ++phase) {
        // phase carries across calls, so consecutive blocks continue a single sine without a jump;
        // at 48 kHz one 1 kHz period spans 48 samples.
        const double s = level * std::sin(2.0 * std::numbers::pi * 1000.0 * double(phase) / kRate);
        left[n] = static_cast<float>(s);
        right[n] = static_cast<float>(s * rightLevel);
    }
}

} // namespace claptest
