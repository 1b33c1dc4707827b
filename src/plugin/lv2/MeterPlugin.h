// One instance of the LV2 plug-in: its ports, the measuring half (MeterOutputs), the label with
// its patch messages, and the state interface. The editor may live in another process: it sees
// the needles and LEDs only through the output ports and the label only through messages.
// Threads: run on the audio thread; save on any thread, also during run; everything else in the
// host's instantiation class (never beside run).
#pragma once

#include "plugin/lv2/LabelStore.h"
#include "plugin/lv2/MeterOutputs.h"
#include "plugin/lv2/Ports.h"
#include "plugin/lv2/Uris.h"

#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <array>
#include <atomic>
#include <memory>

namespace lv2plugin {

class MeterPlugin {
public:
    // None when the host does not offer urid:map.
    static std::unique_ptr<MeterPlugin> create(double sampleRate,
                                               const LV2_Feature* const* features);

    void connectPort(uint32_t port, void* data);
    void activate();
    void run(uint32_t frames);

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    // A missing label, or one that is not a string, gives the empty label.
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    LabelStore::Text label() const { return labelText.read(); }

private:
    MeterPlugin(double sampleRate, const LV2_URID_Map& map);

    float controlValue(uint32_t port, float fallback) const;
    void readMessages();
    void writeOutputs();
    void writeNotifications();

    Uris uris;
    LV2_Atom_Forge forge{}; // URIs mapped once; run only points it at the notify buffer
    MeterOutputs meters;
    LabelStore labelText;
    std::array<void*, kPortCount> ports{};
    // The mode port's value at the last block and the channel mode it selects.
    float lastModePort = 1.0f;
    effect::ChannelMode mode = effect::ChannelMode::leftRight;
    // The editors have not yet heard of the current label (set by the audio thread, or by a
    // restore, which never runs beside it).
    std::atomic<bool> labelToSend{true};
};

} // namespace lv2plugin
