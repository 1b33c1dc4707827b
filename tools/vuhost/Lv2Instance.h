// One instance of an LV2 plug-in, with a buffer for every port that is not audio: the control
// values (inputs at their defaults), and the atom sequences of messages in and out. Messages for
// the plug-in wait in the input sequence for the next block.
#pragma once

#include "Lv2World.h"

#include <lv2/atom/atom.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vuhost {

class Lv2Instance {
public:
    static constexpr std::size_t kAtomBytes = 8192;

    // Throws Error when the plug-in refuses the rate or the host's features.
    Lv2Instance(Lv2World& world, double sampleRate);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    double sampleRate() const { return rate; }
    // A new instance at another rate, with this one's state and control values.
    void reinstantiate(double sampleRate);
    void activate();
    void deactivate();
    // One block: audio inputs and outputs in the order of the plug-in's audio ports.
    void run(float** inputs, float** outputs, uint32_t frames);

    float& control(uint32_t port) { return controls.at(port); }
    float control(uint32_t port) const { return controls.at(port); }
    // Appends a message (a whole atom) to the next block's input sequence; false when it is full.
    bool send(const LV2_Atom* atom, uint32_t size);
    // The atoms the last block wrote to the output sequences, by port.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> messagesOut() const;

    // The value of the control input with this symbol, as lilv asks for port values; null for
    // any other symbol.
    const void* controlBySymbol(const char* symbol, uint32_t* size, uint32_t* type);

    // Restores the string property `uri` (and nothing else) through the plug-in's state
    // interface, as a host restores a project; false without one.
    bool restoreString(const std::string& uri, const std::string& text);

    // The plug-in's state and the control inputs, as the Turtle text lilv writes, and back.
    std::string saveState();
    void loadState(const std::string& text);

private:
    void instantiate();
    void resetSequences();

    Lv2World& world;
    double rate;
    LilvInstance* instance = nullptr;
    bool active = false;
    std::vector<float> controls;
    // One sequence buffer per atom port, 8-byte words.
    std::vector<std::vector<uint64_t>> sequences;
};

} // namespace vuhost
