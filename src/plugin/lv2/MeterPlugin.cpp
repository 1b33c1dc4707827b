/*
 * Runs one LV2 plug-in instance. create looks up urid:map and refuses a sample rate that is not
 * above zero, and the host then hands over port buffers by index. Each run reads patch messages
 * from the control sequence, passes the audio through MeterOutputs, copies its values to the
 * output control ports and answers on the notify sequence. labelToSend is raised by activate, by a
 * patch:Set or patch:Get, and by restore. It is cleared only once a patch:Set has fit into the
 * notify buffer, so a label that does not fit is tried again the next block.
 */
#include "plugin/lv2/MeterPlugin.h"

#include "plugin/lv2/PatchMessages.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>

#include <cstring>
#include <string_view>

namespace lv2plugin {

namespace {

// Walks the null-terminated feature array. A urid:map entry with null data is passed over, so a
// later entry that has data can still be found.
const LV2_URID_Map* findMap(const LV2_Feature* const* features) {
    for (; features != nullptr && *features != nullptr; ++features) {
        if (std::strcmp((*features)->URI, LV2_URID__map) == 0 && (*features)->data != nullptr) {
            return static_cast<const LV2_URID_Map*>((*features)->data);
        }
    }
    return nullptr;
}

} // namespace

std::unique_ptr<MeterPlugin> MeterPlugin::create(double sampleRate,
                                                 const LV2_Feature* const* features) {
    const LV2_URID_Map* map = findMap(features);
    // The negated test also rejects a NaN sample rate, which a plain sampleRate <= 0.0 test would
    // let through.
    if (map == nullptr || !(sampleRate > 0.0)) {
        return nullptr;
    }
    return std::unique_ptr<MeterPlugin>(new MeterPlugin(sampleRate, *map));
}

MeterPlugin::MeterPlugin(double sampleRate, const LV2_URID_Map& map)
    : uris(map), meters(sampleRate) {
    initForge(forge, uris);
}

void MeterPlugin::connectPort(uint32_t port, void* data) {
    // An index at or past kPortCount is ignored rather than written past the array. A null data
    // pointer leaves the port unconnected, and run and writeOutputs check for that.
    if (port < kPortCount) {
        ports[port] = data;
    }
}

void MeterPlugin::activate() {
    meters.reset();
    // The first run after an activation announces the current label on the notify port.
    labelToSend.store(true, std::memory_order_relaxed);
}

float MeterPlugin::controlValue(uint32_t port, float fallback) const {
    const auto* value = static_cast<const float*>(ports[port]);
    // An unconnected control port reads as fallback. port must be below kPortCount, which the
    // callers here keep by passing Port constants.
    return value != nullptr ? *value : fallback;
}

void MeterPlugin::run(uint32_t frames) {
    // Messages are read first, so a label set in this block's control sequence is announced in
    // this same block's notify output.
    readMessages();
    const auto* inLeft = static_cast<const float*>(ports[kInLeft]);
    const auto* inRight = static_cast<const float*>(ports[kInRight]);
    auto* outLeft = static_cast<float*>(ports[kOutLeft]);
    auto* outRight = static_cast<float*>(ports[kOutRight]);
    // If any audio port is unconnected the block is not measured, but the output ports and the
    // notify sequence are still written from the last values.
    if (inLeft != nullptr && inRight != nullptr && outLeft != nullptr && outRight != nullptr) {
        const float modePort = controlValue(kMode, 1.0f);
        if (!(modePort == lastModePort)) { // NaN never equals, and is mapped each time
            lastModePort = modePort;
            // The mode is mapped again only when the port value changes. For example, 2.3 is at
            // least 1.5 and gives parameter 1.0, while the default 1.0 gives 0.5.
            mode = effect::channelModeFor(parameterFromPort(1, modePort));
        }
        meters.process(inLeft, inRight, outLeft, outRight, frames, mode);
    }
    writeOutputs();
    writeNotifications();
}

void MeterPlugin::readMessages() {
    const auto* sequence = static_cast<const LV2_Atom_Sequence*>(ports[kControl]);
    if (sequence == nullptr || sequence->atom.type != uris.atomSequence) {
        return;
    }
    // Every event is checked against the sequence's own size before it is read.
    const auto* body = reinterpret_cast<const unsigned char*>(&sequence->body);
    const uint32_t size = sequence->atom.size;
    uint32_t offset = sizeof(LV2_Atom_Sequence_Body);
    // offset <= size is tested before the subtraction so that it cannot wrap. The loop ends once
    // fewer bytes than an event header (time plus atom header) remain.
    while (offset <= size && size - offset >= sizeof(LV2_Atom_Event)) {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(body + offset);
        // These are the bytes from the event's body atom to the end of the sequence, skipping its
        // 8-byte time stamp; readPatchMessage checks the body's size against them.
        const uint32_t available = size - offset - static_cast<uint32_t>(sizeof(int64_t));
        const PatchMessage message = readPatchMessage(&event->body, available, uris);
        if (message.kind == PatchMessage::Kind::setLabel) {
            labelText.write(message.label);
            labelToSend.store(true, std::memory_order_relaxed);
        } else if (message.kind == PatchMessage::Kind::getLabel) {
            labelToSend.store(true, std::memory_order_relaxed);
        }
        // An event is its 8-byte time plus its atom padded to 8 bytes. For example, at offset 8 a
        // body of size 40 gives 8 + 8 + 48 = 64. next is compared with size before offset moves.
        const uint64_t next = uint64_t{offset} + sizeof(int64_t) +
                              lv2_atom_pad_size(sizeof(LV2_Atom) + event->body.size);
        if (next > size) {
            break;
        }
        offset = static_cast<uint32_t>(next);
    }
}

void MeterPlugin::writeOutputs() {
    const MeterOutputs::Values values = meters.values();
    const auto put = [this](uint32_t port, float value) {
        // Each output control port is written only when it is connected.
        if (auto* target = static_cast<float*>(ports[port])) {
            *target = value;
        }
    };
    put(kLevelLeft, values.level[0]);
    put(kLevelRight, values.level[1]);
    put(kLevelLeftRest, values.rest[0]);
    put(kLevelRightRest, values.rest[1]);
    put(kPeakLeft, values.peak[0]);
    put(kPeakRight, values.peak[1]);
    put(kPeakLeftCount, values.peakCount[0]);
    put(kPeakRightCount, values.peakCount[1]);
}

void MeterPlugin::writeNotifications() {
    auto* sequence = static_cast<LV2_Atom_Sequence*>(ports[kNotify]);
    if (sequence == nullptr) {
        return;
    }
    // The host tells the room it gave in the sequence's size.
    const uint32_t capacity = sequence->atom.size;
    if (!labelToSend.load(std::memory_order_relaxed)) {
        // Nearly every block: an empty sequence, written without the forge.
        if (capacity >= sizeof(LV2_Atom_Sequence_Body)) {
            sequence->atom.type = uris.atomSequence;
            sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
            sequence->body.unit = 0;
            sequence->body.pad = 0;
        }
        return;
    }
    // The forge writes straight into the host's buffer. The sequence head returns 0 when even an
    // empty sequence does not fit.
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(sequence), capacity);
    LV2_Atom_Forge_Frame frame;
    if (lv2_atom_forge_sequence_head(&forge, &frame, 0) == 0) {
        return;
    }
    const LabelStore::Text text = labelText.read();
    // If the time stamp or the patch:Set did not fit, labelToSend stays raised and the label is
    // tried again next block. The pop still closes the sequence that was begun.
    if (lv2_atom_forge_frame_time(&forge, 0) != 0 && writeLabelSet(forge, uris, text.view())) {
        labelToSend.store(false, std::memory_order_relaxed);
    }
    lv2_atom_forge_pop(&forge, &frame);
}

LV2_State_Status MeterPlugin::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    const LabelStore::Text text = label();
    const std::string_view view = text.view();
    // The text with its terminating zero, as an atom:String body.
    return store(handle, uris.label, view.data(), view.size() + 1, uris.atomString,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status MeterPlugin::restore(LV2_State_Retrieve_Function retrieve,
                                      LV2_State_Handle handle) {
    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const void* data = retrieve(handle, uris.label, &size, &type, &flags);
    if (data != nullptr && type == uris.atomString) {
        // The retrieved size counts the terminating zero that save stored.
        labelText.write(std::string_view(static_cast<const char*>(data), size));
    } else {
        labelText.write({});
    }
    labelToSend.store(true, std::memory_order_relaxed);
    // Success is reported even when no label was stored, since the empty label is then the
    // restored state.
    return LV2_STATE_SUCCESS;
}

} // namespace lv2plugin
