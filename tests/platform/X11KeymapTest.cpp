// Keys on an X server: the keysym a key gives with the core protocol's rules, and what a keysym
// does in the text field.
#include "platform/x11/X11Keymap.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using platform::software::FieldKey;
using platform::software::KeyInput;
using platform::x11::fieldInput;
using platform::x11::Keymap;

constexpr uint16_t kShift = 1, kLock = 2, kControl = 4, kAlt = 8, kMod5 = 128;

TEST(X11Keymap, KeysGiveTheirKeysymsByTheCoreProtocolsRules) {
    // Keycodes from 8, two keysyms a key: 'a'/'A', '1'/'!', 'b' alone, the keypad's End alone,
    // 'e' with eacute shifted (a key whose second keysym is not its capital).
    Keymap keymap;
    keymap.assign(8, 2, {'a', 'A', '1', '!', 'b', 0, 0xFF9C, 0, 'e', 0xE9});
    const struct {
        uint8_t keycode;
        uint16_t state;
        uint32_t keysym;
    } cases[] = {
        {8, 0, 'a'},        {8, kShift, 'A'}, {8, kLock, 'A'},      {8, kShift | kLock, 'a'},
        {8, kControl, 'a'}, {9, 0, '1'},      {9, kShift, '!'},     {9, kLock, '1'},
        {10, kShift, 'B'},  {10, kLock, 'B'}, {11, kShift, 0xFF9C}, {11, kLock, 0xFF9C},
        {12, kShift, 0xE9}, {7, 0, 0},        {13, 0, 0},           {255, kShift, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keymap.keysym(c.keycode, c.state), c.keysym)
            << "keycode " << int(c.keycode) << " state " << c.state;
}

TEST(X11Keymap, AMappingWithOneOrNoKeysymPerKeyIsReadSafely) {
    Keymap one;
    one.assign(8, 1, {'q', '2'});
    EXPECT_EQ(one.keysym(8, kShift), uint32_t('Q')) << "the capital of the only letter";
    EXPECT_EQ(one.keysym(9, kShift), uint32_t('2'));
    Keymap none;
    EXPECT_EQ(none.keysym(8, 0), 0u);
    none.assign(8, 0, {'x'});
    EXPECT_EQ(none.keysym(8, 0), 0u);
    Keymap shortTable; // a table that ends in the middle of a key
    shortTable.assign(8, 4, {'a', 'A', 0, 0, 'z'});
    EXPECT_EQ(shortTable.keysym(9, kShift), uint32_t('Z'));
}

TEST(X11Keymap, TheFieldTakesEditingKeysCharactersAndEscapesCancel) {
    using K = KeyInput::Kind;
    const struct {
        uint32_t keysym;
        std::optional<K> kind;
        FieldKey key = FieldKey::Enter;
        char character = 0;
    } cases[] = {
        {0xFF0D, K::Key, FieldKey::Enter},
        {0xFF8D, K::Key, FieldKey::Enter},
        {0xFF08, K::Key, FieldKey::Backspace},
        {0xFFFF, K::Key, FieldKey::Delete},
        {0xFF9F, K::Key, FieldKey::Delete},
        {0xFF51, K::Key, FieldKey::Left},
        {0xFF96, K::Key, FieldKey::Left},
        {0xFF53, K::Key, FieldKey::Right},
        {0xFF98, K::Key, FieldKey::Right},
        {0xFF50, K::Key, FieldKey::Home},
        {0xFF95, K::Key, FieldKey::Home},
        {0xFF57, K::Key, FieldKey::End},
        {0xFF9C, K::Key, FieldKey::End},
        {0xFF1B, K::Cancel},
        {' ', K::Character, {}, ' '},
        {'~', K::Character, {}, '~'},
        {0xA0, K::Character, {}, char(0xA0)},
        {0xFF, K::Character, {}, char(0xFF)},
        {0x1F, std::nullopt},
        {0x7F, std::nullopt},
        {0x9F, std::nullopt},
        {0x100, std::nullopt},
        {0xFF09, std::nullopt}, // Tab
        {0xFFE1, std::nullopt}, // Shift
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        const std::optional<KeyInput> input = fieldInput(c.keysym);
        ASSERT_EQ(input.has_value(), c.kind.has_value());
        if (!input) continue;
        EXPECT_EQ(input->kind, *c.kind);
        if (input->kind == K::Key) {
            EXPECT_EQ(input->key, c.key);
        }
        if (input->kind == K::Character) {
            EXPECT_EQ(input->character, c.character);
        }
    }
}

// Control and Alt make a key a shortcut: it types nothing, and only Control+A does something (it
// selects the whole text, as in the Windows field). Shift, Caps Lock and the level-three shift
// (Mod5, AltGr on many keyboards) type as they always do.
TEST(X11Keymap, ControlAndAltCombinationsTypeNothingButControlASelectsAll) {
    using K = KeyInput::Kind;
    const struct {
        uint32_t keysym;
        uint16_t state;
        std::optional<K> kind;
        FieldKey key = FieldKey::Enter;
    } cases[] = {
        {'a', kControl, K::Key, FieldKey::SelectAll},
        {'A', kControl | kShift, K::Key, FieldKey::SelectAll},
        {'a', kControl | kLock, K::Key, FieldKey::SelectAll},
        {'a', kAlt, std::nullopt},
        {'a', kControl | kAlt, std::nullopt},
        {'v', kControl, std::nullopt},
        {'c', kControl, std::nullopt},
        {'1', kControl, std::nullopt},
        {'b', kAlt, std::nullopt},
        {0xFF0D, kControl, std::nullopt}, // Control+Enter
        {0xFF08, kAlt, std::nullopt},     // Alt+Backspace
        {'a', kShift, K::Character},
        {'a', kLock, K::Character},
        {0xE9, kMod5, K::Character},
        {0xFF0D, kShift, K::Key, FieldKey::Enter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "keysym " << c.keysym << " state " << c.state);
        const std::optional<KeyInput> input = fieldInput(c.keysym, c.state);
        ASSERT_EQ(input.has_value(), c.kind.has_value());
        if (!input) continue;
        EXPECT_EQ(input->kind, *c.kind);
        if (input->kind == K::Key) {
            EXPECT_EQ(input->key, c.key);
        }
    }
}

} // namespace
