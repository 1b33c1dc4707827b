/*
 * Loads the plug-in from RV47T_PLUGIN, opens it, and sets it processing at 48 kHz in 512-sample
 * blocks. Every call runs on the calling thread. The free helpers read the editor's rectangle and
 * the label decoded from the state chunk. feed sends the same stereo sine blocks on every call.
 */
#include "PluginInstance.h"

#include "ChunkFormat.h"

#include <cmath>
#include <vector>

namespace x11test {

std::pair<int, int> editorSize(vuhost::Plugin& plugin) {
    ERect* rect = nullptr;
    plugin.dispatch(effEditGetRect, 0, 0, &rect);
    // A null rectangle gives (0, 0); left 0 and right 250 give width 250.
    return rect ? std::pair<int, int>{rect->right - rect->left, rect->bottom - rect->top}
                : std::pair<int, int>{0, 0};
}

std::string storedLabel(vuhost::Plugin& plugin) {
    return vuhost::ChunkFormat::decode(plugin.getChunk(), plugin.parameterCount()).label;
}

PluginInstance::PluginInstance() : plugin_(vuhost::Plugin::load(RV47T_PLUGIN)) {
    plugin_->open();
    plugin_->setSampleRate(48000.0f);
    plugin_->setBlockSize(512);
    plugin_->setMains(true);
}

void PluginInstance::idle(int times) {
    for (int i = 0; i < times; ++i) plugin_->dispatch(effEditIdle);
}

void PluginInstance::feed(int blocks) {
    std::vector<float> left(512), right(512), outL(512), outR(512);
    for (int i = 0; i < 512; ++i) {
        // The left channel peaks at 1.2, above full scale; the right one peaks at 0.6.
        left[size_t(i)] = float(std::sin(i * 0.05)) * 1.2f;
        right[size_t(i)] = float(std::sin(i * 0.07)) * 0.6f;
    }
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (int b = 0; b < blocks; ++b) plugin_->processReplacing(in, out, 512);
}

} // namespace x11test
