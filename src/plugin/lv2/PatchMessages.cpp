/*
 * Reads and writes the patch:Get and patch:Set objects that carry the label. readPatchMessage
 * checks the outer atom's type and size against the bytes available. readProperties then walks the
 * object's properties, checking every size before use and taking patch:property and patch:value.
 * Only after that is the object type compared. Words are read with memcpy, so the bytes need no
 * alignment. The writers build the same objects with a forge that initForge set up, and report
 * when its buffer runs out.
 */
#include "plugin/lv2/PatchMessages.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <optional>

namespace lv2plugin {

namespace {

// Reads a 32-bit word from any address, in host byte order.
uint32_t readWord(const unsigned char* p) {
    uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

struct Value {
    uint32_t type;
    const unsigned char* body;
    uint32_t size;
};

// The properties of an object body that a patch message uses.
struct PatchProperties {
    std::optional<uint32_t> property; // patch:property, a URID
    std::optional<Value> value;       // patch:value
    bool wellFormed = true;
};

PatchProperties readProperties(const unsigned char* body, uint32_t size, const Uris& uris) {
    // Each property: key, context, then an atom header and its body, padded to 8 bytes.
    constexpr uint32_t kHeader = 4 * sizeof(uint32_t);
    PatchProperties found;
    // Parsing starts after the object body's id and otype words.
    uint32_t offset = sizeof(LV2_Atom_Object_Body);
    while (offset < size) {
        if (size - offset < kHeader) {
            found.wellFormed = false;
            break;
        }
        const unsigned char* property = body + offset;
        const uint32_t key = readWord(property);
        const uint32_t valueSize = readWord(property + 8);
        const uint32_t valueType = readWord(property + 12);
        // Written as a subtraction, which cannot wrap here because size - offset is at least
        // kHeader.
        if (valueSize > size - offset - kHeader) {
            found.wellFormed = false;
            break;
        }
        const Value value{valueType, property + kHeader, valueSize};
        // A URID value needs a 4-byte body, and a shorter one is ignored. When a key repeats, the
        // last one seen wins.
        if (key == uris.patchProperty && valueType == uris.atomUrid && valueSize >= 4) {
            found.property = readWord(value.body);
        } else if (key == uris.patchValue) {
            found.value = value;
        }
        // For example, at offset 8 a URID property has 16 + 4 = 20 bytes, padded to 24, so the
        // next one starts at 32. Padding that runs past size ends the walk without marking the
        // object malformed.
        const uint64_t next = uint64_t{offset} + lv2_atom_pad_size(kHeader + valueSize);
        if (next > size) {
            break;
        }
        offset = static_cast<uint32_t>(next);
    }
    return found;
}

} // namespace

std::string_view cutLabel(std::string_view text) {
    // For example, "abc" followed by a zero byte and "def" gives "abc". A 300-byte text without a
    // zero keeps its first 255 bytes.
    const std::size_t end = text.find('\0');
    if (end != std::string_view::npos) {
        text = text.substr(0, end);
    }
    return text.substr(0, std::min(text.size(), kLabelMaxBytes));
}

PatchMessage readPatchMessage(const LV2_Atom* atom, std::size_t available, const Uris& uris) {
    PatchMessage message;
    if (atom == nullptr || available < sizeof(LV2_Atom)) {
        return message;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(atom);
    const uint32_t size = readWord(bytes);
    const uint32_t type = readWord(bytes + 4);
    // atom:Blank is read like atom:Object. The size check leaves at least the id and otype words
    // to read, and the subtraction cannot wrap because available is at least a header.
    if ((type != uris.atomObject && type != uris.atomBlank) ||
        size > available - sizeof(LV2_Atom) || size < sizeof(LV2_Atom_Object_Body)) {
        return message;
    }
    const unsigned char* body = bytes + sizeof(LV2_Atom);
    const uint32_t objectType = readWord(body + 4);
    const PatchProperties properties = readProperties(body, size, uris);
    if (!properties.wellFormed) {
        return message;
    }
    if (objectType == uris.patchGet) {
        // A patch:Get that names some other property stays other.
        if (!properties.property || *properties.property == uris.label) {
            message.kind = PatchMessage::Kind::getLabel;
        }
    } else if (objectType == uris.patchSet && properties.property == uris.label &&
               properties.value && properties.value->type == uris.atomString) {
        message.kind = PatchMessage::Kind::setLabel;
        // The label views the message's own bytes, so it is valid only as long as that buffer is.
        message.label = cutLabel(std::string_view(
            reinterpret_cast<const char*>(properties.value->body), properties.value->size));
    }
    return message;
}

void initForge(LV2_Atom_Forge& forge, const Uris& uris) {
    // Only the type URIDs these messages use are set; every other forge type stays 0.
    forge = LV2_Atom_Forge{};
    lv2_atom_forge_set_buffer(&forge, nullptr, 0);
    forge.Object = uris.atomObject;
    forge.Sequence = uris.atomSequence;
    forge.String = uris.atomString;
    forge.URID = uris.atomUrid;
}

bool writeLabelSet(LV2_Atom_Forge& forge, const Uris& uris, std::string_view text) {
    // Cut here too, so a caller's longer text still gives a message of bounded size.
    text = cutLabel(text);
    LV2_Atom_Forge_Frame frame;
    if (lv2_atom_forge_object(&forge, &frame, 0, uris.patchSet) == 0) {
        return false;
    }
    lv2_atom_forge_key(&forge, uris.patchProperty);
    lv2_atom_forge_urid(&forge, uris.label);
    lv2_atom_forge_key(&forge, uris.patchValue);
    const bool written =
        lv2_atom_forge_string(&forge, text.data(), static_cast<uint32_t>(text.size())) != 0;
    // The frame is popped even when a write failed, so the forge's frame stack stays balanced.
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

bool writeLabelGet(LV2_Atom_Forge& forge, const Uris& uris) {
    LV2_Atom_Forge_Frame frame;
    if (lv2_atom_forge_object(&forge, &frame, 0, uris.patchGet) == 0) {
        return false;
    }
    lv2_atom_forge_key(&forge, uris.patchProperty);
    const bool written = lv2_atom_forge_urid(&forge, uris.label) != 0;
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

} // namespace lv2plugin
