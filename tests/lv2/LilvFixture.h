// The bundle as the build lays it out, loaded through lilv as a host loads it: a URID map, the
// plug-in found in the world, and an instance with every port connected to buffers of its own.
#pragma once

#include "Lv2UridMap.h"
#include "plugin/lv2/Ports.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lv2test {

using UridMap = vuhost::Lv2UridMap;

// A lilv node that frees itself.
using Node = std::unique_ptr<LilvNode, void (*)(LilvNode*)>;
Node uriNode(LilvWorld* world, const char* uri);

// The world with only the bundle from the build tree (and the LV2 vocabularies) loaded.
class Bundle {
public:
    Bundle();
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    LilvWorld* world() const { return worldData; }
    const LilvPlugin* plugin() const { return pluginData; }
    UridMap& urids() { return uridMap; }

private:
    UridMap uridMap;
    LilvWorld* worldData;
    const LilvPlugin* pluginData = nullptr;
};

// An instance with its own buffers: stereo audio in and out (or in place), the control inputs
// at their defaults, the outputs, and atom sequences for messages in both directions.
class Instance {
public:
    static constexpr uint32_t kMaxBlock = 8192;
    static constexpr uint32_t kAtomBytes = 4096;

    Instance(Bundle& bundle, double sampleRate);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    LilvInstance* get() const { return instance; }
    float& control(uint32_t port) { return controls[port]; }

    // Runs a block of `frames` (at most kMaxBlock) from `left` and `right`, into `outLeft` and
    // `outRight`; `inPlace` makes the output buffers the input buffers. The control input
    // sequence is emptied after the run.
    void run(const float* left, const float* right, float* outLeft, float* outRight,
             uint32_t frames, bool inPlace = false);
    // Runs `frames` of silence.
    void runSilence(uint32_t frames);

    // Messages to the plug-in for the next run: a raw atom (header and body) appended to the
    // control sequence at frame 0, or a forged one.
    void send(const LV2_Atom* atom);
    LV2_Atom_Forge& forgeMessage(); // then call sendForged()
    void sendForged();
    // A patch:Set of the label with `text`, as an editor sends it, for the next run.
    void sendLabel(const std::string& text);
    // The atoms the last run wrote to the notify sequence.
    std::vector<std::vector<uint8_t>> notifications() const;
    // The label of the last patch:Set of the label among them (read with LV2's own helpers).
    std::optional<std::string> announcedLabel() const;

private:
    void connectBuffers(bool inPlace);

    Bundle& bundle;
    LilvInstance* instance = nullptr;
    std::array<float, lv2plugin::kPortCount> controls{};
    std::vector<float> audio[4];
    alignas(8) std::array<uint8_t, kAtomBytes> controlBuffer{};
    alignas(8) std::array<uint8_t, kAtomBytes> notifyBuffer{};
    alignas(8) std::array<uint8_t, kAtomBytes> message{};
    LV2_Atom_Forge forge{};
};

} // namespace lv2test
