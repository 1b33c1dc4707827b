// The effect as its editor sees it: the parameter values, the user label's text and the sample
// rate, and the host's services the editor asks for (edit gestures, a new window size, the host's
// vendor name, idle time while a control follows the mouse). In the plug-in's own process the
// effect is the link (OrvaneVUMeter); an editor that runs apart from its effect is given a link
// that carries values to and from it.
//
// The editor calls every operation on its user-interface thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class EditorLink {
public:
    // The user label's text: at most 255 bytes and a terminating zero.
    static constexpr std::size_t kLabelBytes = 256;
    using LabelText = std::array<char, kLabelBytes>;

    // The stored (clamped) value of parameter `index` (param::Index).
    virtual float parameterValue(int32_t index) = 0;
    // The user set parameter `index` to `value`: stored and applied as a change from the host
    // would be, and reported to the host as automation.
    virtual void changeParameter(int32_t index, float value) = 0;
    // The rate the meters' filters run at.
    virtual float currentSampleRate() = 0;

    virtual LabelText getLabelText() const = 0;
    // The text the user typed; cut to 255 bytes.
    virtual void storeLabelText(const char* text) = 0;

    // The user starts and ends changing parameter `index` (or the label, 1001).
    virtual void beginGesture(int32_t index) = 0;
    virtual void endGesture(int32_t index) = 0;
    // Asks the host to make the editor's window `width` x `height`: true when it did.
    virtual bool requestEditorSize(int32_t width, int32_t height) = 0;
    // The host's vendor name (at most 64 characters and a zero) into `text`; false, with `text`
    // empty, when the host does not say.
    virtual bool hostVendorString(char* text) = 0;
    // Idle time for the host while a control follows the mouse in a loop of its own.
    virtual void hostIdle() = 0;

protected:
    ~EditorLink() = default;
};
