// vuhost's side of the VST 2.4 conversation: the host callback that a plug-in calls. One host
// object serves the process; the plug-in reaches it through a callback without a context
// argument (the version query at the entry point comes before any record exists).
#pragma once

#include "host/VstAbi.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <ostream>

namespace vuhost {

class VstHost {
public:
    static constexpr VstIntPtr kHostVstVersion = 2400;
    static constexpr const char* kVendor = "vuhost";
    static constexpr const char* kProduct = "vuhost";
    static constexpr VstIntPtr kVendorVersion = 1;

    // The host callback answers for this object while it exists (the newest one, when several
    // do). log, when given, receives one line for each automation, begin-edit, end-edit and
    // window-size request.
    explicit VstHost(std::ostream* log = nullptr);
    ~VstHost();
    VstHost(const VstHost&) = delete;
    VstHost& operator=(const VstHost&) = delete;

    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                          VstIntPtr value, void* ptr, float opt);
    // The host object answering now, or null.
    static VstHost* current();
    // From then on this host answers the calls that name this effect, whichever is current.
    void attach(const AEffect* effect);
    void detach(const AEffect* effect);

    void setSampleRate(float rate) { sampleRate_ = rate; }
    void setBlockSize(VstInt32 size) { blockSize_ = size; }

    // Who carries out the plug-in's requests to resize its editor window (audioMasterSizeWindow);
    // without one, every plausible request is answered yes. A request may come on any thread.
    void setWindowResizer(std::function<bool(int width, int height)> resizer) {
        std::lock_guard lock(resizerLock_);
        resizer_ = std::move(resizer);
    }

    int automationCount() const { return automations_.load(); }
    int editsBegun() const { return editsBegun_.load(); }
    // The last automation the plug-in sent (index -1 until it sends one). The editor may send it
    // from a thread of the host's other than the one asking.
    struct Automation {
        VstInt32 index = -1;
        float value = 0.0f;
    };
    Automation lastAutomation() const {
        std::lock_guard lock(automationLock_);
        return lastAutomation_;
    }
    // The last size the plug-in asked for its editor window (0 × 0 until it asks).
    int requestedWidth() const { return width_; }
    int requestedHeight() const { return height_; }

private:
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    static void copyText(void* ptr, const char* text, std::size_t limit);
    void logLine(const std::function<void(std::ostream&)>& write);

    std::ostream* log_;
    std::mutex logLock_;
    VstHost* previous_; // answers again when this one goes
    std::atomic<float> sampleRate_{44100.0f};
    std::atomic<VstInt32> blockSize_{512};
    std::atomic<int> automations_{0};
    std::atomic<int> editsBegun_{0};
    mutable std::mutex automationLock_;
    Automation lastAutomation_;
    std::atomic<int> width_{0};
    std::atomic<int> height_{0};
    std::mutex resizerLock_;
    std::function<bool(int, int)> resizer_;
};

} // namespace vuhost
