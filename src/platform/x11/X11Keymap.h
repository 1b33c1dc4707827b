// Keys on an X server: the core protocol's keyboard mapping (keysyms per keycode) and what a
// keysym does in the text field.
#pragma once

#include "platform/software/Display.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::x11 {

class Keymap {
public:
    // The server's mapping: `perKeycode` keysyms for each keycode from `minKeycode` on.
    void assign(uint8_t minKeycode, int perKeycode, std::vector<uint32_t> keysyms);
    // The keysym a key gives with the modifiers of `state` (the event's state mask), by the core
    // protocol's rule: the first keysym of the key, the second with Shift; a key with one letter
    // gives its capital with Shift; Caps Lock gives the other case of a letter. 0 for none.
    uint32_t keysym(uint8_t keycode, uint16_t state) const;

private:
    std::vector<uint32_t> symbols;
    int perKeycode = 0;
    uint8_t minKeycode = 0;
};

// What the keysym does in the text field with the modifiers of `state` (the event's state mask):
// an editing key (the keypad's too), a character a label holds (printable ASCII and Latin-1, whose
// keysyms equal their codes), Escape's cancel; nothing for any other key. With Control or Alt
// held a key types nothing (those are shortcuts), except Control+A, which selects the whole text
// as in the Windows field.
std::optional<software::KeyInput> fieldInput(uint32_t keysym, uint16_t state = 0);

} // namespace platform::x11
