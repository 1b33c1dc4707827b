/*
 * Owns one lilv instance and the host-side buffers it is connected to: a float for every port,
 * indexed by port index, and for each atom port a buffer of kAtomBytes held as 64-bit words. The
 * constructor fills in defaults and sizes the buffers before instantiate connects the control and
 * atom buffers. run connects the audio buffers per block, resets the room in the output sequences,
 * runs, then empties the input sequences. send appends events for the next block, and messagesOut
 * reads what the last block wrote. State travels as lilv Turtle text, with control values read and
 * written through controlBySymbol. reinstantiate uses that text to carry state to a new rate.
 */
#include "Lv2Instance.h"

#include "Error.h"

#include <lv2/atom/util.h>
#include <lv2/state/state.h>

#include <cstring>

namespace vuhost {

namespace {

// Matches lilv's port-value callback; self is the Lv2Instance passed to
// lilv_state_new_from_instance.
const void* portValue(const char* symbol, void* self, uint32_t* size, uint32_t* type) {
    auto* instance = static_cast<Lv2Instance*>(self);
    return instance->controlBySymbol(symbol, size, type);
}

} // namespace

Lv2Instance::Lv2Instance(Lv2World& owner, double sampleRate) : world(owner), rate(sampleRate) {
    // controls is sized to all ports, not just controls, so a port index reaches its value
    // directly; entries for other kinds stay unused.
    controls.assign(world.ports().size(), 0.0f);
    for (const Lv2Port& port : world.ports()) controls[port.index] = port.defaultValue;
    sequences.resize(world.ports().size());
    for (const Lv2Port& port : world.ports())
        if (port.kind == Lv2Port::Kind::Atom) sequences[port.index].assign(kAtomBytes / 8, 0);
    // Instantiation comes last because it connects the addresses of these buffers. The vectors are
    // never resized afterwards, so those addresses stay valid.
    instantiate();
}

Lv2Instance::~Lv2Instance() {
    if (active) lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

void Lv2Instance::instantiate() {
    // Thrown from the constructor, this Error means the destructor does not run for this object.
    instance = lilv_plugin_instantiate(world.plugin(), rate, world.features());
    if (!instance)
        throw Error(world.uri() + ": the plug-in refused to start at " + std::to_string(int(rate)) + " Hz");
    for (const Lv2Port& port : world.ports()) {
        if (port.kind == Lv2Port::Kind::Control)
            lilv_instance_connect_port(instance, port.index, &controls[port.index]);
        else if (port.kind == Lv2Port::Kind::Atom)
            lilv_instance_connect_port(instance, port.index, sequences[port.index].data());
    }
    resetSequences();
}

void Lv2Instance::reinstantiate(double sampleRate) {
    // State is captured before the old instance is freed, restored into the new one, and
    // activation is restored to what it was.
    const std::string state = saveState();
    const bool wasActive = active;
    deactivate();
    lilv_instance_free(instance);
    instance = nullptr;
    rate = sampleRate;
    instantiate();
    loadState(state);
    if (wasActive) activate();
}

void Lv2Instance::activate() {
    // Repeated calls do not activate twice; deactivate below behaves the same way.
    if (!active) lilv_instance_activate(instance);
    active = true;
}

void Lv2Instance::deactivate() {
    if (active) lilv_instance_deactivate(instance);
    active = false;
}

void Lv2Instance::resetSequences() {
    // Inputs: an empty sequence; outputs: the room there is, as hosts give it.
    for (const Lv2Port& port : world.ports()) {
        if (port.kind != Lv2Port::Kind::Atom) continue;
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(sequences[port.index].data());
        // An empty input sequence has only its body header as size (8 bytes: unit and pad). An
        // output gets a Chunk whose size is its room, 8192 − 8 = 8184 bytes.
        if (port.input) {
            sequence->atom.type = world.urid(LV2_ATOM__Sequence);
            sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
            sequence->body = {0, 0};
        } else {
            sequence->atom.type = world.urid(LV2_ATOM__Chunk);
            sequence->atom.size = kAtomBytes - sizeof(LV2_Atom);
        }
    }
}

// inputs and outputs must hold at least as many buffers as there are audio inputs and outputs,
// taken in port order.
void Lv2Instance::run(float** inputs, float** outputs, uint32_t frames) {
    int in = 0, out = 0;
    for (const Lv2Port& port : world.ports()) {
        if (port.kind != Lv2Port::Kind::Audio) continue;
        lilv_instance_connect_port(instance, port.index, port.input ? inputs[in++] : outputs[out++]);
    }
    // Outputs are read after the block; inputs emptied now that the plug-in has them.
    for (const Lv2Port& port : world.ports()) {
        // The plug-in overwrites an output with its own sequence, so the Chunk and its room must
        // be restored before every block.
        if (port.kind == Lv2Port::Kind::Atom && !port.input) {
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(sequences[port.index].data());
            sequence->atom.type = world.urid(LV2_ATOM__Chunk);
            sequence->atom.size = kAtomBytes - sizeof(LV2_Atom);
        }
    }
    lilv_instance_run(instance, frames);
    for (const Lv2Port& port : world.ports()) {
        if (port.kind == Lv2Port::Kind::Atom && port.input) {
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(sequences[port.index].data());
            // Resetting the size empties the input; the events queued by send are thus delivered
            // to exactly one block.
            sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
        }
    }
}

bool Lv2Instance::send(const LV2_Atom* atom, uint32_t size) {
    // Only whole atoms: the header's size must fit in what was given.
    if (size < sizeof(LV2_Atom) || atom->size > size - sizeof(LV2_Atom)) return false;
    size = uint32_t(sizeof(LV2_Atom) + atom->size);
    // Only the first atom input takes messages: the loop returns on it.
    for (const Lv2Port& port : world.ports()) {
        if (port.kind != Lv2Port::Kind::Atom || !port.input) continue;
        auto* bytes = reinterpret_cast<uint8_t*>(sequences[port.index].data());
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(bytes);
        // end is where the next event goes; in an empty sequence it is 8 + 8 = 16.
        const std::size_t end = sizeof(LV2_Atom) + sequence->atom.size;
        // An event is an 8-byte frame time plus the atom, padded to 8. An atom of size 12 gives 8
        // + 20 = 28, padded to 32.
        const std::size_t eventBytes = lv2_atom_pad_size(uint32_t(sizeof(int64_t) + size));
        if (end + eventBytes > kAtomBytes) return false;
        // Zeroing sets the frame time to 0, the block's start, and clears the padding.
        std::memset(bytes + end, 0, eventBytes);
        std::memcpy(bytes + end + sizeof(int64_t), atom, size);
        sequence->atom.size += uint32_t(eventBytes);
        return true;
    }
    return false;
}

std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Lv2Instance::messagesOut() const {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> messages;
    for (const Lv2Port& port : world.ports()) {
        if (port.kind != Lv2Port::Kind::Atom || port.input) continue;
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(sequences[port.index].data());
        // A Chunk type means the plug-in wrote no sequence. An oversized header would make the
        // walk run past the buffer.
        if (sequence->atom.type != world.urid(LV2_ATOM__Sequence) ||
            sequence->atom.size > kAtomBytes - sizeof(LV2_Atom))
            continue; // the plug-in wrote nothing of use
        LV2_ATOM_SEQUENCE_FOREACH (sequence, event) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&event->body);
            // Each copy holds the atom's header and body.
            messages.emplace_back(port.index,
                                  std::vector<uint8_t>(bytes, bytes + sizeof(LV2_Atom) + event->body.size));
        }
    }
    return messages;
}

const void* Lv2Instance::controlBySymbol(const char* symbol, uint32_t* size, uint32_t* type) {
    // Only control inputs are searched, so control outputs are neither saved nor restored. The
    // pointer returned is into controls.
    for (const Lv2Port& port : world.parameters()) {
        if (port.symbol == symbol) {
            *size = sizeof(float);
            *type = world.urid(LV2_ATOM__Float);
            return &controls[port.index];
        }
    }
    *size = 0;
    *type = 0;
    return nullptr;
}

bool Lv2Instance::restoreString(const std::string& uri, const std::string& text) {
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    if (!state || !state->restore) return false;
    // Property refers to text, so it is used only during the restore call below.
    struct Property {
        LV2_URID key, type;
        const std::string& value;
    } property{world.urid(uri.c_str()), world.urid(LV2_ATOM__String), text};
    // The lambda captures nothing, so it converts to the function pointer the state interface
    // takes.
    const auto retrieve = [](LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                             uint32_t* flags) -> const void* {
        const auto* p = static_cast<const Property*>(handle);
        if (key != p->key) return nullptr;
        *size = p->value.size() + 1;
        *type = p->type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return p->value.c_str();
    };
    return state->restore(lilv_instance_get_handle(instance), retrieve, &property, 0, nullptr) ==
           LV2_STATE_SUCCESS;
}

std::string Lv2Instance::saveState() {
    // lilv reads port values through portValue and the plug-in's own state through its state
    // interface. The null directories give it no place for files.
    LilvState* state = lilv_state_new_from_instance(
        world.plugin(), instance, world.map(), nullptr, nullptr, nullptr, nullptr, portValue, this,
        LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    // A state lilv cannot build yields an empty string.
    if (!state) return {};
    char* text = lilv_state_to_string(world.world(), world.map(), world.unmap(), state,
                                      "urn:vuhost:state", nullptr);
    std::string saved = text ? text : "";
    lilv_free(text);
    lilv_state_free(state);
    return saved;
}

void Lv2Instance::loadState(const std::string& text) {
    // Text that lilv cannot parse throws, and nothing is restored.
    LilvState* state = lilv_state_new_from_string(world.world(), world.map(), text.c_str());
    if (!state) throw Error("not a state of an LV2 plug-in (Turtle as lilv writes it)");
    lilv_state_restore(
        state, instance,
        [](const char* symbol, void* self, const void* value, uint32_t size, uint32_t type) {
            auto* instance = static_cast<Lv2Instance*>(self);
            uint32_t ownSize = 0, ownType = 0;
            auto* target = const_cast<float*>(static_cast<const float*>(
                instance->controlBySymbol(symbol, &ownSize, &ownType)));
            // A value is written only to a known control input, and only when it is four bytes of
            // the Float type.
            if (target && size == sizeof(float) && type == ownType) std::memcpy(target, value, sizeof(float));
        },
        this, 0, nullptr);
    lilv_state_free(state);
}

} // namespace vuhost
