// What the checks of `vuhost check` share: audio buffers that find a changed sample, an editor
// open in a window of ours, threads of the check's own, and random values.
#pragma once

#include "CheckSuite.h"
#include "EditorWindow.h"

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace vuhost::check {

using Precision = HostedPlugin::Precision;

std::string precisionName(Precision precision); // "single precision", "double precision"
std::string rateText(double sampleRate);         // "44100 Hz", "44055.945 Hz"

// What the inputs hold: music-like noise with full scale, beyond it, zeros and tiny values;
// subnormal numbers only; or a quiet normal signal.
enum class Signal { Music, Subnormal, Quiet };

// Audio buffers for one plug-in and a largest block: inputs filled with a signal, and the outputs
// compared with them bit for bit.
template <typename Sample>
class Probe {
public:
    Probe(const HostedPlugin& plugin, int maxBlock);

    void fill(Signal signal, std::mt19937& random);
    // Processes the first `frames` frames of the input, in place or into outputs full of a marker
    // value; answers how the first sample that came out changed, or nothing when none did.
    std::string passThrough(HostedPlugin& plugin, int frames, bool inPlace);
    // Out of place, nothing compared: for timing.
    void processOnly(HostedPlugin& plugin, int frames);

private:
    std::string compare(const std::vector<std::vector<Sample>>& outputs, int frames, bool inPlace) const;

    int maxBlock_;
    int passing_; // channels that have both an input and an output
    std::vector<std::vector<Sample>> inputs_, outputs_, inPlace_;
    std::vector<Sample*> inPointers_, outPointers_, inPlacePointers_;
};

// Blocks of random sizes up to maxBlock (now and then none, or the largest), in place and out of
// place, until `frames` frames have passed; throws Failure naming `where` at a changed sample.
template <typename Sample>
void passRandomBlocks(HostedPlugin& plugin, Probe<Sample>& probe, std::mt19937& random, int maxBlock,
                      long frames, const std::string& where);

// Deactivates, configures for this rate, largest block and precision (stereo), and activates.
void restart(HostedPlugin& plugin, double sampleRate, int maxBlock, Precision precision);

// The plug-in's editor open in a window of vuhost's, made on the calling thread, which must also
// idle and close it. Throws Failure when the editor does not open or reports no plausible size.
class EditorSession {
public:
    explicit EditorSession(HostedPlugin& plugin);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // The host's idle call and a pass of its message loop (the virtual clock moves 20 ms).
    void idle(int times = 1);
    std::pair<int, int> size() const { return size_; }

private:
    HostedPlugin& plugin_;
    std::unique_ptr<EditorWindow> window_;
    std::pair<int, int> size_;
};

// A thread of the check's own, running body until it returns or stop() is called (body polls
// stopping()). join() rethrows what the body threw.
class Worker {
public:
    explicit Worker(std::function<void(Worker& self)> body);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    bool stopping() const { return stop_.load(std::memory_order_relaxed); }
    void stop() { stop_ = true; }
    // Whether the body has returned (or thrown).
    bool ended() const { return ended_.load(); }
    void join();

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::exception_ptr failure_;
    std::thread thread_;
};

// A normalised value that the single-precision float holds exactly: the ends, the middle and its
// neighbours now and then, otherwise any of 2^24 steps.
float randomValue(std::mt19937& random);

} // namespace vuhost::check
