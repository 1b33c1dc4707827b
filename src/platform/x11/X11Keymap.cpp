/*
 * Holds the server's keyboard mapping as one flat table and turns key events into what the
 * software text field understands. `assign` stores the table, and `keysym` looks a key up in it by
 * the core protocol's shift and lock rule; until `assign` has run, every key gives 0. `fieldInput`
 * maps a keysym and the event's state mask either to an editing key, a typed character or a
 * cancel, or to nothing.
 */
#include "platform/x11/X11Keymap.h"

#include <xcb/xproto.h>

#include <cctype>

namespace platform::x11 {
namespace {

// The keysyms the field knows.
enum : uint32_t {
    kKeyBackSpace = 0xFF08,
    kKeyReturn = 0xFF0D,
    kKeyEscape = 0xFF1B,
    kKeyHome = 0xFF50,
    kKeyLeft = 0xFF51,
    kKeyRight = 0xFF53,
    kKeyEnd = 0xFF57,
    kKeyPadEnter = 0xFF8D,
    kKeyPadHome = 0xFF95,
    kKeyPadLeft = 0xFF96,
    kKeyPadRight = 0xFF98,
    kKeyPadEnd = 0xFF9C,
    kKeyPadDelete = 0xFF9F,
    kKeyDelete = 0xFFFF,
};

// Only `key` is set; every other member of the input keeps KeyInput's defaults.
software::KeyInput editKey(software::FieldKey key) {
    software::KeyInput input;
    input.key = key;
    return input;
}

} // namespace

void Keymap::assign(uint8_t min, int per, std::vector<uint32_t> keysyms) {
    minKeycode = min;
    // A negative or zero count is stored as 0, and then `keysym` answers 0 for every key.
    perKeycode = per > 0 ? per : 0;
    symbols = std::move(keysyms);
}

uint32_t Keymap::keysym(uint8_t keycode, uint16_t state) const {
    if (perKeycode <= 0 || keycode < minKeycode) return 0;
    // The table holds `perKeycode` entries per keycode; for example minKeycode 8, perKeycode 4 and
    // keycode 38 give index (38 - 8) * 4 = 120.
    const size_t at = size_t(keycode - minKeycode) * size_t(perKeycode);
    if (at >= symbols.size()) return 0;
    const uint32_t plain = symbols[at];
    // The second entry counts only when the key has more than one keysym and the table reaches
    // that far; 0 stands for none.
    const uint32_t shifted = perKeycode > 1 && at + 1 < symbols.size() ? symbols[at + 1] : 0;
    const bool shift = (state & XCB_MOD_MASK_SHIFT) != 0;
    uint32_t symbol = plain;
    // Without a second keysym, Shift capitalises a Latin-1 keysym: a key that gives only 'a'
    // (0x61) gives 'A' (0x41).
    if (shift)
        symbol = shifted ? shifted : (plain < 0x100 ? uint32_t(std::toupper(int(plain))) : plain);
    // Caps Lock flips the case after Shift has been applied, so Shift with Lock on a letter key
    // gives the small letter again.
    if ((state & XCB_MOD_MASK_LOCK) && symbol < 0x100 && std::isalpha(int(symbol)))
        symbol = uint32_t(std::isupper(int(symbol)) ? std::tolower(int(symbol))
                                                    : std::toupper(int(symbol)));
    return symbol;
}

std::optional<software::KeyInput> fieldInput(uint32_t keysym, uint16_t state) {
    using software::FieldKey;
    // Mod1 is taken as Alt; Control together with Alt yields nothing, even for A.
    if (state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)) {
        const bool controlOnly = (state & XCB_MOD_MASK_1) == 0;
        if (controlOnly && (keysym == 'a' || keysym == 'A')) return editKey(FieldKey::SelectAll);
        return std::nullopt;
    }
    switch (keysym) {
    case kKeyReturn:
    case kKeyPadEnter:
        return editKey(FieldKey::Enter);
    // Escape is not a field key: it becomes a Cancel input.
    case kKeyEscape: {
        software::KeyInput cancel;
        cancel.kind = software::KeyInput::Kind::Cancel;
        return cancel;
    }
    case kKeyBackSpace:
        return editKey(FieldKey::Backspace);
    case kKeyDelete:
    case kKeyPadDelete:
        return editKey(FieldKey::Delete);
    case kKeyLeft:
    case kKeyPadLeft:
        return editKey(FieldKey::Left);
    case kKeyRight:
    case kKeyPadRight:
        return editKey(FieldKey::Right);
    case kKeyHome:
    case kKeyPadHome:
        return editKey(FieldKey::Home);
    case kKeyEnd:
    case kKeyPadEnd:
        return editKey(FieldKey::End);
    default:
        break;
    }
    // Keysyms from 0x7F to 0x9F fall between the two ranges and type nothing.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
        software::KeyInput character;
        character.kind = software::KeyInput::Kind::Character;
        character.character = char(keysym);
        return character;
    }
    return std::nullopt;
}

} // namespace platform::x11
