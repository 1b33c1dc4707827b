// The built module loaded through vuhost's loader and host callback (a VstHost must exist while
// it runs), every call on the calling thread: the plain host of the X11 tests. HostedEditor is the
// strict one, with a window and an idle thread of its own.
#pragma once

#include "Plugin.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace x11test {

// The editor's size (effEditGetRect) and the label in the state chunk.
std::pair<int, int> editorSize(vuhost::Plugin& plugin);
std::string storedLabel(vuhost::Plugin& plugin);

class PluginInstance {
public:
    // Opened, at 48 kHz in blocks of 512, processing.
    PluginInstance();
    vuhost::Plugin& plugin() { return *plugin_; }

    // effEditOpen with any value as the parent.
    VstIntPtr open(std::uintptr_t parent) {
        return plugin_->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent));
    }
    void idle(int times = 1);
    void close() { plugin_->dispatch(effEditClose); }
    void setParameter(int index, float value) { plugin_->setParameter(index, value); }
    float parameter(int index) { return plugin_->getParameter(index); }
    // Loud stereo blocks, the same for every instance: needles and LEDs move.
    void feed(int blocks);
    std::string label() { return storedLabel(*plugin_); }
    std::pair<int, int> rect() { return editorSize(*plugin_); }

private:
    std::unique_ptr<vuhost::Plugin> plugin_;
};

} // namespace x11test
