/*
 * Sends a VST 2.4 plug-in's host callbacks to a VstHost object. currentHost holds the newest host,
 * and attachments ties particular effect records to their own host. callback first looks for an
 * attached host under attachmentLock, then falls back to the current host. With no host at all, it
 * answers only the version query. answer records automation, edit and window-size requests, logs
 * them when a log is set, and replies to the plug-in's queries.
 */
#include "VstHost.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace vuhost {

namespace {
// Each new VstHost becomes current. The previous one is kept in previous_ and becomes current
// again when the new one is destroyed.
std::atomic<VstHost*> currentHost{nullptr};

// Effects with a host of their own, so that each instance's calls reach its host when several
// instances are loaded at once.
struct Attachment {
    const AEffect* effect;
    VstHost* host;
};
std::mutex attachmentLock;
std::vector<Attachment> attachments;
} // namespace

VstHost::VstHost(std::ostream* log) : log_(log), previous_(currentHost.exchange(this)) {}

VstHost::~VstHost() {
    VstHost* self = this;
    // previous_ is restored only if this host is still current. When a newer host exists, that one
    // stays current.
    currentHost.compare_exchange_strong(self, previous_);
    std::lock_guard lock(attachmentLock);
    // Attachments that name this host are removed, so a call from a stale effect falls back to the
    // current host.
    std::erase_if(attachments, [this](const Attachment& a) { return a.host == this; });
}

VstHost* VstHost::current() { return currentHost.load(); }

void VstHost::attach(const AEffect* effect) {
    std::lock_guard lock(attachmentLock);
    attachments.push_back({effect, this});
}

void VstHost::detach(const AEffect* effect) {
    std::lock_guard lock(attachmentLock);
    std::erase_if(attachments, [effect](const Attachment& a) { return a.effect == effect; });
}

VstIntPtr VSTCALLBACK VstHost::callback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                        VstIntPtr value, void* ptr, float opt) {
    VstHost* host = nullptr;
    // If one effect was attached more than once, the last attachment in the list answers.
    if (effect) {
        std::lock_guard lock(attachmentLock);
        for (const Attachment& a : attachments)
            if (a.effect == effect) host = a.host;
    }
    if (!host) host = currentHost.load();
    if (!host) return opcode == audioMasterVersion ? kHostVstVersion : 0;
    return host->answer(opcode, index, value, ptr, opt);
}

// Writes length + 1 bytes. For example, kVendor "vuhost" with a limit of 64 writes 7 bytes.
void VstHost::copyText(void* ptr, const char* text, std::size_t limit) {
    // At most limit characters and the terminating zero; nothing beyond it, since we cannot know
    // how large the plug-in's buffer is.
    const std::size_t length = std::min(std::strlen(text), limit);
    char* out = static_cast<char*>(ptr);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// Callers check log_ for null before calling, since this function writes to it unconditionally.
void VstHost::logLine(const std::function<void(std::ostream&)>& write) {
    // The editor may call from another thread than the audio's or the host's own.
    std::lock_guard lock(logLock_);
    *log_ << "host: ";
    write(*log_);
    *log_ << '\n';
}

VstIntPtr VstHost::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
    case audioMasterVersion:
        return kHostVstVersion;
    case audioMasterAutomate:
        ++automations_;
        {
            // The index and value are stored together under the lock, so lastAutomation() never
            // returns an index paired with another call's value.
            std::lock_guard lock(automationLock_);
            lastAutomation_ = {index, opt};
        }
        if (log_) logLine([&](std::ostream& out) { out << "automate parameter " << index << " = " << opt; });
        return 0;
    case audioMasterBeginEdit:
        ++editsBegun_;
        if (log_) logLine([&](std::ostream& out) { out << "begin edit " << index; });
        return 1;
    case audioMasterEndEdit:
        if (log_) logLine([&](std::ostream& out) { out << "end edit " << index; });
        return 1;
    case audioMasterIdle:
        return 0;
    case audioMasterSizeWindow:
        // The width comes in index and the height in value. A size outside 1 to 16384 on either
        // side is refused with 0 and not recorded.
        if (index <= 0 || value <= 0 || index > 16384 || value > 16384) return 0;
        width_ = index;
        height_ = static_cast<int>(value);
        if (log_) logLine([&](std::ostream& out) { out << "size window " << index << " x " << value; });
        {
            // The resizer is copied under the lock and called after the lock is released, so
            // resizerLock_ is not held while the window resizes. The reply is 1 when there is no
            // resizer or when the resizer agrees.
            std::function<bool(int, int)> resizer;
            {
                std::lock_guard lock(resizerLock_);
                resizer = resizer_;
            }
            return !resizer || resizer(index, static_cast<int>(value)) ? 1 : 0;
        }
    case audioMasterGetSampleRate:
        // The sample rate is rounded to the nearest integer, so 44100.0 is returned as 44100.
        return std::lround(sampleRate_.load());
    case audioMasterGetBlockSize:
        return blockSize_;
    case audioMasterGetVendorString:
        if (!ptr) return 0;
        copyText(ptr, kVendor, 64);
        return 1;
    case audioMasterGetProductString:
        if (!ptr) return 0;
        copyText(ptr, kProduct, 64);
        return 1;
    case audioMasterGetVendorVersion:
        return kVendorVersion;
    case audioMasterCanDo:
        // 1 yes, 0 "don't know": the editor may ask us to resize its window, nothing else is on offer.
        return ptr && std::strncmp(static_cast<const char*>(ptr), "sizeWindow", 11) == 0 ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace vuhost
