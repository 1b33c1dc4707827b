/*
 * Supplies what the checks share. A Probe owns input, output and in-place buffers for every
 * channel, plus the pointer arrays given to HostedPlugin::process. It fills the inputs with a
 * chosen signal, runs one block and compares each passed-through channel bit for bit with what
 * went in. passRandomBlocks drives a Probe over blocks of random size and fails through require at
 * the first changed sample. EditorSession opens the editor in a window sized from the editor's
 * report and undoes that in its destructor. Worker runs a body on its own thread and hands its
 * exception back to join.
 */
#include "CheckSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace vuhost::check {

namespace {

// Largest width or height in pixels that an editor size may have; a larger side, or one of zero or
// less, makes the size implausible in EditorSession.
constexpr int kLargestPlausibleEditor = 16384;
// A window for an editor that reports its size only once it is open.
constexpr int kDefaultEditorWidth = 400, kDefaultEditorHeight = 300;

// An unsigned integer as wide as the sample, 32 bits for float and 64 otherwise, so bitsOf and
// fromBits copy exactly the sample's bytes.
template <typename Sample>
using Bits = std::conditional_t<sizeof(Sample) == 4, std::uint32_t, std::uint64_t>;

template <typename Sample>
Bits<Sample> bitsOf(Sample value) {
    Bits<Sample> bits;
    // memcpy keeps this reinterpretation well defined; comparing the bits tells -0 from +0 and one
    // NaN payload from another, which == on the samples would not.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

template <typename Sample>
Sample fromBits(Bits<Sample> bits) {
    Sample value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template <typename Sample>
std::string describe(Sample value) {
    char text[64];
    // Nine significant digits, then the raw bits in hex padded to twice the sample's byte size (8
    // digits for float, 16 for double), so a NaN or a -0 is still told apart in a message.
    std::snprintf(text, sizeof text, "%.9g (bits %0*llX)", static_cast<double>(value),
                  static_cast<int>(2 * sizeof(Sample)), static_cast<unsigned long long>(bitsOf(value)));
    return text;
}

// A quiet NaN with a payload of ours: what an output holds that the plug-in never wrote.
template <typename Sample>
Sample marker() {
    if constexpr (sizeof(Sample) == 4) return fromBits<Sample>(0x7FC0ABCDu);
    else return fromBits<Sample>(0x7FF8ABCDABCDABCDull);
}

template <typename Sample>
Sample musicSample(std::mt19937& random) {
    // Edge values: both zeros, small exact values, a tiny normal, the smallest normal and epsilon.
    static const Sample specials[] = {Sample(0),   -Sample(0),  Sample(1), Sample(-1),
                                      Sample(2),   Sample(-1.5), Sample(1e-30),
                                      std::numeric_limits<Sample>::min(), std::numeric_limits<Sample>::epsilon()};
    const std::uint32_t r = random();
    // About one draw in 64 (low six bits zero) takes a special; the bits above the low six choose
    // which one.
    if ((r & 63u) == 0) return specials[(r >> 6) % std::size(specials)];
    // The top 24 bits divided by 2^23 give [0, 2), and subtracting 1 gives [-1, 1); e.g. r>>8 =
    // 12582912 gives 1.5 - 1 = 0.5.
    return static_cast<Sample>(static_cast<double>(r >> 8) / 8388608.0 - 1.0);
}

template <typename Sample>
Sample subnormalSample(std::mt19937& random) {
    // Exponent bits zero, a mantissa that is not, either sign.
    using B = Bits<Sample>;
    // The stored mantissa width: 23 bits for float, 52 for double.
    constexpr int mantissaBits = std::numeric_limits<Sample>::digits - 1;
    // Two draws make 64 random bits, enough for a double's mantissa.
    const std::uint64_t bits = static_cast<std::uint64_t>(random()) << 32 | random();
    B mantissa = static_cast<B>(bits & ((std::uint64_t(1) << mantissaBits) - 1));
    // An all-zero mantissa with a zero exponent would be zero rather than subnormal, so it becomes
    // the smallest subnormal.
    if (mantissa == 0) mantissa = 1;
    // The integer's top bit is the sign bit; the exponent bits stay zero.
    const B sign = random() & 1u ? B(1) << (8 * sizeof(B) - 1) : 0;
    return fromBits<Sample>(sign | mantissa);
}

} // namespace

std::string precisionName(Precision precision) {
    return precision == Precision::Double ? "double precision" : "single precision";
}

std::string rateText(double sampleRate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.8g Hz", sampleRate);
    return text;
}

template <typename Sample>
Probe<Sample>::Probe(const HostedPlugin& plugin, int maxBlock)
    : maxBlock_(maxBlock), passing_(std::min(plugin.inputCount(), plugin.outputCount())) {
    const int channels = std::max(plugin.inputCount(), plugin.outputCount());
    // Every buffer holds at least one frame, so data() points at real storage even when maxBlock
    // is zero.
    const auto size = static_cast<std::size_t>(std::max(maxBlock, 1));
    inputs_.assign(static_cast<std::size_t>(plugin.inputCount()), std::vector<Sample>(size));
    outputs_.assign(static_cast<std::size_t>(plugin.outputCount()), std::vector<Sample>(size));
    // The in-place buffers cover the wider side, so one pointer array can serve as both inputs and
    // outputs.
    inPlace_.assign(static_cast<std::size_t>(channels), std::vector<Sample>(size));
    // The pointers are taken after every assign, and the inner vectors are never resized
    // afterwards, so the pointers stay valid.
    for (auto& c : inputs_) inPointers_.push_back(c.data());
    for (auto& c : outputs_) outPointers_.push_back(c.data());
    for (auto& c : inPlace_) inPlacePointers_.push_back(c.data());
    // A plug-in without inputs or outputs still gets a valid array.
    for (auto* pointers : {&inPointers_, &outPointers_, &inPlacePointers_})
        if (pointers->empty()) pointers->push_back(nullptr);
}

template <typename Sample>
void Probe<Sample>::fill(Signal signal, std::mt19937& random) {
    // Each input buffer is overwritten over its whole length, not only the frames of the next
    // block.
    for (auto& channel : inputs_) {
        for (Sample& s : channel) {
            switch (signal) {
            case Signal::Music: s = musicSample<Sample>(random); break;
            case Signal::Subnormal: s = subnormalSample<Sample>(random); break;
            // The top 24 bits divided by 2^25 give [0, 0.5); subtracting 0.25 keeps the signal
            // within ±0.25.
            case Signal::Quiet: s = static_cast<Sample>(static_cast<double>(random() >> 8) / 33554432.0 - 0.25); break;
            }
        }
    }
}

template <typename Sample>
std::string Probe<Sample>::passThrough(HostedPlugin& plugin, int frames, bool inPlace) {
    // With no channel on both sides nothing can be compared, and the non-empty answer makes the
    // caller fail.
    if (passing_ < 1)
        return "no channel to pass through (" + std::to_string(inputs_.size()) + " inputs, " +
               std::to_string(outputs_.size()) + " outputs)";
    // frames must lie between 0 and the buffer length, max(maxBlock, 1).
    const auto n = static_cast<std::size_t>(frames);
    if (inPlace) {
        for (std::size_t c = 0; c < inPlace_.size(); ++c) {
            // Channels that are outputs only start as the marker, so anything left in them is
            // visible.
            if (c < inputs_.size()) std::copy_n(inputs_[c].begin(), n, inPlace_[c].begin());
            else std::fill_n(inPlace_[c].begin(), n, marker<Sample>());
        }
        // The same array goes in as inputs and as outputs, so the plug-in reads and writes the
        // same memory.
        plugin.process(inPlacePointers_.data(), inPlacePointers_.data(), frames);
        return compare(inPlace_, frames, true);
    }
    // The outputs are filled with the marker first, so a sample the plug-in never wrote compares
    // unequal to its input.
    for (auto& c : outputs_) std::fill_n(c.begin(), n, marker<Sample>());
    plugin.process(inPointers_.data(), outPointers_.data(), frames);
    return compare(outputs_, frames, false);
}

template <typename Sample>
void Probe<Sample>::processOnly(HostedPlugin& plugin, int frames) {
    // The buffers keep whatever they held, and nothing is checked.
    plugin.process(inPointers_.data(), outPointers_.data(), frames);
}

template <typename Sample>
std::string Probe<Sample>::compare(const std::vector<std::vector<Sample>>& outputs, int frames,
                                   bool inPlace) const {
    for (int c = 0; c < passing_; ++c) {
        const auto& in = inputs_[static_cast<std::size_t>(c)];
        const auto& out = outputs[static_cast<std::size_t>(c)];
        for (int n = 0; n < frames; ++n) {
            const auto i = static_cast<std::size_t>(n);
            // Bits are compared, so -0 against +0, or a NaN whose payload changed, counts as a
            // change.
            if (bitsOf(in[i]) == bitsOf(out[i])) continue;
            return "sample " + std::to_string(n) + " of channel " + std::to_string(c) + " in a block of " +
                   std::to_string(frames) + " frames (" + (inPlace ? "in place" : "out of place") +
                   ") went in as " + describe(in[i]) + " and came out as " + describe(out[i]);
        }
    }
    // An empty answer means each passed channel came through unchanged.
    return {};
}

template <typename Sample>
void passRandomBlocks(HostedPlugin& plugin, Probe<Sample>& probe, std::mt19937& random, int maxBlock,
                      long frames, const std::string& where) {
    for (long done = 0; done < frames;) {
        const std::uint32_t r = random();
        // The low five bits choose the size: 0 gives an empty block, 1 the largest, anything else
        // 1 + (r>>5) % maxBlock; e.g. maxBlock 512 and r>>5 = 1000 give 1 + 488 = 489.
        const int size = (r & 31u) == 0   ? 0
                         : (r & 31u) == 1 ? maxBlock
                                          : 1 + static_cast<int>((r >> 5) % static_cast<std::uint32_t>(maxBlock));
        // Fresh input for each block, so output that repeats an earlier block is caught.
        probe.fill(Signal::Music, random);
        // Bit 4 chooses in place; it is also among the size bits, so when r&31 is 0 or 1 it is
        // zero and empty and largest blocks run out of place.
        const std::string changed = probe.passThrough(plugin, size, (r >> 4) & 1u);
        require(changed.empty(), where + ": " + changed);
        // An empty block counts as one frame, so the loop always advances.
        done += std::max(size, 1);
    }
}

// Explicit instantiations for both precisions, since the template definitions are only in this
// file.
template class Probe<float>;
template class Probe<double>;
template void passRandomBlocks(HostedPlugin&, Probe<float>&, std::mt19937&, int, long, const std::string&);
template void passRandomBlocks(HostedPlugin&, Probe<double>&, std::mt19937&, int, long, const std::string&);

// Deactivated first, so the new rate, block size and precision are given to an inactive plug-in.
void restart(HostedPlugin& plugin, double sampleRate, int maxBlock, Precision precision) {
    plugin.deactivate();
    HostedPlugin::AudioSetup setup;
    setup.sampleRate = sampleRate;
    setup.maxBlock = maxBlock;
    setup.precision = precision;
    plugin.start(setup);
}

// The order matters: the window is made at the reported or default size, and the resize callback
// is installed before openEditor so the plug-in can ask for a size while opening. Only then is the
// size read again.
EditorSession::EditorSession(HostedPlugin& plugin) : plugin_(plugin) {
    const auto plausible = [](std::pair<int, int> s) {
        return s.first > 0 && s.second > 0 && s.first <= kLargestPlausibleEditor &&
               s.second <= kLargestPlausibleEditor;
    };
    require(plugin.hasEditor(), "the plug-in has no editor");
    std::pair<int, int> before = plugin.editorSize();
    // An editor that reports no plausible size before opening gets the default window size.
    if (!plausible(before)) before = {kDefaultEditorWidth, kDefaultEditorHeight};
    window_ = EditorWindow::create(before.first, before.second);
    EditorWindow* window = window_.get();
    // The raw window pointer in the callback stays valid, because each path that ends the session
    // clears the resizer before window_ is destroyed.
    plugin.setEditorResizer([window](int w, int h) { return window->resize(w, h); });
    if (!plugin.openEditor(window_->handle())) {
        // The destructor does not run when the constructor throws, so each failure path undoes its
        // own setup.
        plugin.setEditorResizer(nullptr);
        throw Failure("the editor did not open");
    }
    size_ = plugin.editorSize();
    if (!plausible(size_)) {
        plugin.closeEditor();
        plugin.setEditorResizer(nullptr);
        throw Failure("the open editor reports a size of " + std::to_string(size_.first) + " x " +
                      std::to_string(size_.second) + " pixels");
    }
    // The window follows the size reported once the editor is open.
    if (size_ != before) window_->resize(size_.first, size_.second);
    // One pass of the message loop, so the window is shown before the check goes on.
    window_->pump();
}

EditorSession::~EditorSession() {
    // The editor is closed while the window still exists; the resizer is cleared and the window
    // pumped after it.
    plugin_.closeEditor();
    plugin_.setEditorResizer(nullptr);
    window_->pump();
}

void EditorSession::idle(int times) {
    for (int i = 0; i < times; ++i) {
        plugin_.idleEditor();
        // The virtual clock moves on as a host's would between idle calls; a real clock is not
        // waited for.
        if (std::string(window_->clockKind()) == "virtual") window_->waitUntil(window_->elapsed() + 20);
        else window_->pump();
    }
}

Worker::Worker(std::function<void(Worker& self)> body)
    : thread_([this, body = std::move(body)] {
          try {
              body(*this);
          } catch (...) {
              // Any exception is kept, of whatever type, for join to rethrow on the joining
              // thread.
              failure_ = std::current_exception();
          }
          // Set last, whether the body returned or threw, after any failure has been stored.
          ended_ = true;
      }) {}

Worker::~Worker() {
    // The body is asked to stop and then waited for; a body that never polls stopping() keeps the
    // destructor waiting.
    stop();
    if (thread_.joinable()) thread_.join();
}

void Worker::join() {
    if (thread_.joinable()) thread_.join();
    // exchange clears failure_, so a second join does not throw the same exception again.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

float randomValue(std::mt19937& random) {
    // Exact quarters, plus the two floats on either side of 0.5, where rounding at a boundary
    // would show.
    static const float specials[] = {0.0f, 1.0f, 0.5f, std::nextafter(0.5f, 0.0f),
                                     std::nextafter(0.5f, 1.0f), 0.25f, 0.75f};
    const std::uint32_t r = random();
    // One draw in eight (low three bits zero) takes a special.
    if ((r & 7u) == 0) return specials[(r >> 3) % std::size(specials)];
    // The top 24 bits times 2^-24 give a multiple of 2^-24 in [0, 1), which a float holds exactly;
    // 1 itself comes only from the specials.
    return static_cast<float>(r >> 8) * (1.0f / 16777216.0f);
}

} // namespace vuhost::check
