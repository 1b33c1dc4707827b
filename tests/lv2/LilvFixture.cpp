/*
 * Loads the build's bundle into a lilv world, instantiates the plug-in with its ports' defaults,
 * and runs it block by block on buffers that the Instance owns. Bundle owns the world and the
 * plug-in found in it. Instance keeps a reference to its Bundle, so the Bundle must outlive it.
 * Each run reconnects every port and offers the notify sequence as empty space. After the run it
 * empties the control sequence, so messages queued with send reach only the next run, and
 * notifications reflect only the last one.
 */
#include "LilvFixture.h"

#include "plugin/lv2/Uris.h"

#include <lv2/atom/util.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace lv2test {

Node uriNode(LilvWorld* world, const char* uri) { return Node(lilv_new_uri(world, uri), lilv_node_free); }

Bundle::Bundle() : worldData(lilv_world_new()) {
    Node bundleUri(lilv_new_file_uri(worldData, nullptr, RV_LV2_BUNDLE_DIR "/"), lilv_node_free);
    lilv_world_load_bundle(worldData, bundleUri.get());
    Node pluginUri = uriNode(worldData, lv2plugin::kPluginUri);
    pluginData = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(worldData), pluginUri.get());
    if (pluginData == nullptr) {
        // The destructor does not run when the constructor throws, so the world is freed here.
        lilv_world_free(worldData);
        throw std::runtime_error("the bundle " RV_LV2_BUNDLE_DIR " does not describe the plug-in");
    }
}

Bundle::~Bundle() { lilv_world_free(worldData); }

Instance::Instance(Bundle& owner, double sampleRate) : bundle(owner) {
    instance = lilv_plugin_instantiate(bundle.plugin(), sampleRate, bundle.urids().features());
    if (instance == nullptr) {
        throw std::runtime_error("the plug-in refused to instantiate");
    }
    std::array<float, lv2plugin::kPortCount> defaults{};
    // lilv gives NaN for a port without a default; those controls start at 0 instead.
    lilv_plugin_get_port_ranges_float(bundle.plugin(), nullptr, nullptr, defaults.data());
    for (uint32_t port = 0; port < lv2plugin::kPortCount; ++port) {
        controls[port] = std::isnan(defaults[port]) ? 0.0f : defaults[port];
    }
    // Each buffer is sized for the largest block once, so any run up to kMaxBlock fits and the
    // connected pointers stay valid.
    for (auto& buffer : audio) {
        buffer.assign(kMaxBlock, 0.0f);
    }
    lv2_atom_forge_init(&forge, bundle.urids().mapFeature());
    // Ports are connected before activation so the plug-in never runs with an unconnected port.
    connectBuffers(false);
    lilv_instance_activate(instance);
}

Instance::~Instance() {
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

// Called before every run, because the outputs point either at the input buffers (in place) or at
// audio[2] and audio[3].
void Instance::connectBuffers(bool inPlace) {
    for (uint32_t port = lv2plugin::kReference; port <= lv2plugin::kLastControl; ++port) {
        lilv_instance_connect_port(instance, port, &controls[port]);
    }
    lilv_instance_connect_port(instance, lv2plugin::kInLeft, audio[0].data());
    lilv_instance_connect_port(instance, lv2plugin::kInRight, audio[1].data());
    lilv_instance_connect_port(instance, lv2plugin::kOutLeft, inPlace ? audio[0].data() : audio[2].data());
    lilv_instance_connect_port(instance, lv2plugin::kOutRight, inPlace ? audio[1].data() : audio[3].data());
    lilv_instance_connect_port(instance, lv2plugin::kControl, controlBuffer.data());
    lilv_instance_connect_port(instance, lv2plugin::kNotify, notifyBuffer.data());
    auto* in = reinterpret_cast<LV2_Atom_Sequence*>(controlBuffer.data());
    // Type 0 only appears in the zero-filled buffer on the first call; that call makes it an empty
    // sequence. Later calls keep any events already queued.
    if (in->atom.type == 0) {
        in->atom.type = bundle.urids().map(LV2_ATOM__Sequence);
        in->atom.size = sizeof(LV2_Atom_Sequence_Body);
    }
}

void Instance::run(const float* left, const float* right, float* outLeft, float* outRight,
                   uint32_t frames, bool inPlace) {
    if (frames > kMaxBlock) {
        throw std::invalid_argument("block too long for the fixture");
    }
    connectBuffers(inPlace);
    std::copy(left, left + frames, audio[0].begin());
    std::copy(right, right + frames, audio[1].begin());
    auto* out = reinterpret_cast<LV2_Atom_Sequence*>(notifyBuffer.data());
    // The notify port is handed over as a Chunk whose size is the room the plug-in may fill: 4096
    // minus the 8-byte header.
    out->atom.type = bundle.urids().map(LV2_ATOM__Chunk);
    out->atom.size = kAtomBytes - sizeof(LV2_Atom);
    lilv_instance_run(instance, frames);
    const std::vector<float>& resultLeft = inPlace ? audio[0] : audio[2];
    const std::vector<float>& resultRight = inPlace ? audio[1] : audio[3];
    std::copy(resultLeft.begin(), resultLeft.begin() + frames, outLeft);
    std::copy(resultRight.begin(), resultRight.begin() + frames, outRight);
    auto* in = reinterpret_cast<LV2_Atom_Sequence*>(controlBuffer.data());
    // Shrinking the sequence back to its bare body drops the events just delivered, so they are
    // not replayed.
    in->atom.size = sizeof(LV2_Atom_Sequence_Body);
}

void Instance::runSilence(uint32_t frames) {
    std::vector<float> zeros(frames, 0.0f);
    std::vector<float> ignored(frames);
    run(zeros.data(), zeros.data(), ignored.data(), ignored.data(), frames);
}

void Instance::send(const LV2_Atom* atom) {
    auto* in = reinterpret_cast<LV2_Atom_Sequence*>(controlBuffer.data());
    // One event is an 8-byte frame time, the atom header and its body. For example, a 20-byte body
    // gives 36 bytes, padded to 40.
    const uint32_t eventBytes = sizeof(int64_t) + sizeof(LV2_Atom) + atom->size;
    // The sequence's size counts from after its own header, so adding the header gives the offset
    // just past the last queued event.
    const uint32_t end = sizeof(LV2_Atom) + in->atom.size;
    if (end + lv2_atom_pad_size(eventBytes) > kAtomBytes) {
        throw std::invalid_argument("message too long for the fixture");
    }
    // Zeroing the padded span first leaves the padding bytes defined.
    std::memset(controlBuffer.data() + end, 0, lv2_atom_pad_size(eventBytes));
    const int64_t frame = 0;
    std::memcpy(controlBuffer.data() + end, &frame, sizeof frame);
    std::memcpy(controlBuffer.data() + end + sizeof frame, atom, sizeof(LV2_Atom) + atom->size);
    in->atom.size += lv2_atom_pad_size(eventBytes);
}

LV2_Atom_Forge& Instance::forgeMessage() {
    // Clearing the scratch buffer gives each forged message a fresh start. sendForged copies it
    // into the control sequence at once.
    message.fill(0);
    lv2_atom_forge_set_buffer(&forge, message.data(), message.size());
    return forge;
}

void Instance::sendForged() { send(reinterpret_cast<const LV2_Atom*>(message.data())); }

void Instance::sendLabel(const std::string& text) {
    const lv2plugin::Uris uris(*bundle.urids().mapFeature());
    LV2_Atom_Forge& out = forgeMessage();
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&out, &frame, 0, uris.patchSet);
    lv2_atom_forge_key(&out, uris.patchProperty);
    lv2_atom_forge_urid(&out, uris.label);
    lv2_atom_forge_key(&out, uris.patchValue);
    lv2_atom_forge_string(&out, text.data(), static_cast<uint32_t>(text.size()));
    lv2_atom_forge_pop(&out, &frame);
    sendForged();
}

std::optional<std::string> Instance::announcedLabel() const {
    const lv2plugin::Uris uris(*bundle.urids().mapFeature());
    std::optional<std::string> label;
    // Each match overwrites the previous one, so the last patch:Set wins, and the result is
    // nullopt when none is found.
    for (const std::vector<uint8_t>& atom : notifications()) {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom.data());
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get(object, uris.patchProperty, &property, uris.patchValue, &value, 0);
        if (object->body.otype == uris.patchSet && property != nullptr &&
            property->type == uris.atomUrid &&
            reinterpret_cast<const LV2_Atom_URID*>(property)->body == uris.label &&
            value != nullptr && value->type == uris.atomString) {
            // Building from the char pointer stops at the first zero byte of the string body.
            label = std::string(static_cast<const char*>(LV2_ATOM_BODY_CONST(value)));
        }
    }
    return label;
}

std::vector<std::vector<uint8_t>> Instance::notifications() const {
    std::vector<std::vector<uint8_t>> atoms;
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(notifyBuffer.data());
    LV2_ATOM_SEQUENCE_FOREACH (sequence, event) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&event->body);
        // Only the atom's header and body are kept; the event's frame time is dropped.
        atoms.emplace_back(bytes, bytes + sizeof(LV2_Atom) + event->body.size);
    }
    return atoms;
}

} // namespace lv2test
