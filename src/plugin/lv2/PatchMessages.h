// The patch messages that carry the label between the plug-in and its editor: patch:Set of the
// label property with an atom:String, and patch:Get. Reading checks every size against the bytes
// it was given, so a malformed message is only ignored.
#pragma once

#include "plugin/lv2/Uris.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>

#include <cstddef>
#include <string_view>

namespace lv2plugin {

// At most this many bytes of label text, as the effect keeps it.
constexpr std::size_t kLabelMaxBytes = 255;

// The label a text gives: up to its first zero byte, cut after kLabelMaxBytes bytes.
std::string_view cutLabel(std::string_view text);

struct PatchMessage {
    enum class Kind { other, setLabel, getLabel };
    Kind kind = Kind::other;
    std::string_view label; // setLabel: the new text, already cut
};

// `atom` is the header of an atom of which `available` bytes (header included) may be read.
// Anything but a patch:Set of the label with a string, or a patch:Get of the label or of
// everything, is `other`.
PatchMessage readPatchMessage(const LV2_Atom* atom, std::size_t available, const Uris& uris);

// A forge for these messages from URIs mapped already: no mapping of the types they never use.
void initForge(LV2_Atom_Forge& forge, const Uris& uris);

// Writes a patch:Set of the label with `text`; false when the forge ran out of room.
bool writeLabelSet(LV2_Atom_Forge& forge, const Uris& uris, std::string_view text);
// Writes a patch:Get of the label; false when the forge ran out of room.
bool writeLabelGet(LV2_Atom_Forge& forge, const Uris& uris);

} // namespace lv2plugin
