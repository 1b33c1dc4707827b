// The plug-in's state on CLAP streams: the same bytes as the effect's VST 2.4 chunk, so that a
// project's meter reads the same in either format. A host's stream may take or give any number
// of bytes per call; a load accepts only a whole state of one of the chunk's two forms, read to
// the stream's end, and anything else (cut short, too long, inconsistent) is refused whole.
#pragma once

#include "plugin/clap/ClapAbi.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace clap {

// The longest state: the labelled form with 255 bytes of label.
inline constexpr std::size_t kMaxStateBytes = 276;

// Writes every byte, in as many calls as the stream needs. False when the stream reports an
// error, takes nothing, or claims more than it was given.
bool writeWhole(const clap_ostream* stream, const uint8_t* bytes, std::size_t size);

// Reads the stream to its end into `buffer` (at least kMaxStateBytes + 1 bytes). The number of
// bytes, or none when the stream reports an error, gives more than asked, or holds more than a
// state can be (the rest is left unread).
std::optional<std::size_t> readWhole(const clap_istream* stream, uint8_t* buffer);

// Whether the bytes are exactly one state: the 16-byte parameter form, or the labelled form
// whose length field matches its size and whose label ends at its one zero byte; no value may
// be NaN (values outside 0 to 1 are held to the range when loaded, as the chunk allows).
bool isWholeState(const uint8_t* bytes, std::size_t size);

} // namespace clap
