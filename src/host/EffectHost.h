// What the effect asks of the host application that loaded it, in any plug-in format: the calls
// this plug-in makes to its host. Each format's glue implements it for its own host (the VST 2.4
// glue with the host's audioMaster callback) and hands it to the effect it creates.
//
// Threads: the effect calls these on the thread of the operation that causes them (automate
// from setParameterAutomated, the others from its editor, on the user-interface thread).
#pragma once

#include <cstdint>

class EffectHost {
public:
    virtual ~EffectHost() = default;

    // The user changed parameter `index` to `value` (as given, not clamped); the effect has
    // stored it already.
    virtual void automate(int32_t index, float value) = 0;
    // The user starts and ends changing parameter `index` (1001: the label). True when the host
    // answered.
    virtual bool beginEdit(int32_t index) = 0;
    virtual bool endEdit(int32_t index) = 0;
    // Asks the host to make the editor's window `width` x `height`; true when it did.
    virtual bool resizeWindow(int32_t width, int32_t height) = 0;
    // The host's vendor name, at most 64 characters and a zero, into `text`; false, with `text`
    // empty, when the host does not say.
    virtual bool getVendorString(char* text) = 0;
    // Idle time for the host, asked while a control follows the mouse in a loop of its own.
    virtual void idle() = 0;
};
