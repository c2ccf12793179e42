// The key reader: BIOS keystroke words to key codes, the extended-key table,
// and the look-ahead slot that the line input's check for a waiting key fills.
#include "console/key_reader.h"

#include <cstddef>

#include "system/runtime.h"

namespace corvane {

namespace {

// One row of the extended-key table: the scan codes first..last give the key
// codes first_code.. in order (pass-through keys keep their scan code).
struct ExtendedKey {
    uint8_t first_scan;
    uint8_t last_scan;
    KeyKind kind;
    uint8_t first_code;
};

constexpr KeyKind function_key = KeyKind::function_key;
constexpr KeyKind editing = KeyKind::editing;
constexpr KeyKind pass_through = KeyKind::pass_through;

// clang-format off
constexpr ExtendedKey extended_keys[] = {
    // scan codes    kind          code    key
    {0x3B, 0x44,    function_key, 0x20},  // F1 to F10
    {0x85, 0x86,    function_key, 0x2A},  // F11, F12
    {0x87, 0x88,    function_key, 0x2C},  // Shift+F11, Shift+F12
    {0x89, 0x8A,    function_key, 0x2E},  // Ctrl+F11, Ctrl+F12
    {0x8B, 0x8C,    function_key, 0x30},  // Alt+F11, Alt+F12
    // (Alt with a letter: alt_letters below)
    {0x73, 0x73,    editing,      0x02},  // Ctrl+Left
    {0x75, 0x75,    editing,      0x05},  // Ctrl+End
    {0x74, 0x74,    editing,      0x06},  // Ctrl+Right
    {0x47, 0x47,    editing,      0x0B},  // Home
    {0x77, 0x77,    editing,      0x0C},  // Ctrl+Home
    {0x4F, 0x4F,    editing,      0x0E},  // End
    {0x52, 0x52,    editing,      0x12},  // Ins
    {0x76, 0x76,    editing,      0x1A},  // Ctrl+PgDn
    {0x4D, 0x4D,    editing,      0x1C},  // Right
    {0x4B, 0x4B,    editing,      0x1D},  // Left
    {0x48, 0x48,    editing,      0x1E},  // Up
    {0x50, 0x50,    editing,      0x1F},  // Down
    {0x53, 0x53,    editing,      0x7F},  // Del
    {0x03, 0x03,    pass_through, 0},     // Ctrl+2
    {0x0F, 0x0F,    pass_through, 0},     // Shift+Tab
    {0x49, 0x49,    pass_through, 0},     // PgUp
    {0x51, 0x51,    pass_through, 0},     // PgDn
    {0x72, 0x72,    pass_through, 0},     // Ctrl+PrtSc
    {0x84, 0x84,    pass_through, 0},     // Ctrl+PgUp
    {0x78, 0x83,    pass_through, 0},     // Alt+1 to Alt+9, Alt+0, Alt+Minus, Alt+=
    {0x54, 0x71,    pass_through, 0},     // Shift, Ctrl and Alt with F1 to F10
};

// Alt with a letter gives the ASCII code of the capital letter: the scan
// codes of the letter keys A to Z.
constexpr uint8_t alt_letters[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,  // A B C D E F G H I
    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,  // J K L M N O P Q R
    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,        // S T U V W X Y Z
};
// clang-format on

// The special keystrokes.
constexpr uint16_t ctrl_break = 0x0000;    // what the BIOS stores for Ctrl+Break
constexpr uint8_t ctrl_break_code = 0x03;  // ... and the editing code it gives
constexpr uint8_t dropped_character = 0xFD;

// The characters that give key codes of their own.
struct SpecialCharacter {
    uint8_t character;
    KeyKind kind;
    uint8_t code;
};

constexpr SpecialCharacter special_characters[] = {
    {0x80, function_key, 0x80},
    {0xFE, editing, 0x10},
    {0xFF, editing, 0xFF},
};

bool look_up_extended(uint8_t scan, KeyCode& key) {
    for (const ExtendedKey& row : extended_keys) {
        if (scan < row.first_scan || scan > row.last_scan) continue;
        key.kind = row.kind;
        key.value =
            row.kind == pass_through ? scan : uint8_t(row.first_code + (scan - row.first_scan));
        return true;
    }
    for (size_t i = 0; i < sizeof alt_letters; ++i) {
        if (alt_letters[i] != scan) continue;
        key = {function_key, uint8_t('A' + i)};
        return true;
    }
    return false;
}

// INT 16h function 01h or 11h: check for keystroke.
bool bios_key_waiting(Runtime& rt, uint16_t& keystroke) {
    return rt.keyboard.enhanced ? rt.pc.enhanced_keystroke_waiting(keystroke)
                                : rt.pc.keystroke_waiting(keystroke);
}

// INT 16h function 00h or 10h: read keystroke.
uint16_t bios_read_key(Runtime& rt) {
    return rt.keyboard.enhanced ? rt.pc.read_enhanced_keystroke() : rt.pc.read_keystroke();
}

}  // namespace

bool decode_keystroke(uint16_t keystroke, bool enhanced, KeyCode& key) {
    const auto character = uint8_t(keystroke);
    const auto scan = uint8_t(keystroke >> 8);
    if (keystroke == ctrl_break) {
        key = {editing, ctrl_break_code};
        return true;
    }
    const bool extended =
        character == 0x00 || (enhanced && (character == 0xE0 || character == 0xF0));
    if (extended) return look_up_extended(scan, key);
    if (character == dropped_character) return false;
    for (const SpecialCharacter& special : special_characters) {
        if (special.character != character) continue;
        key = {special.kind, special.code};
        return true;
    }
    key = {KeyKind::character, character};
    return true;
}

bool special_character(KeyCode key, uint8_t& character) {
    for (const SpecialCharacter& special : special_characters) {
        if (special.kind != key.kind || special.code != key.value) continue;
        character = special.character;
        return true;
    }
    return false;
}

KeyCode next_key(Runtime& rt) {
    Keyboard& keyboard = rt.keyboard;
    KeyCode key;
    for (;;) {
        uint16_t keystroke = 0;
        if (keyboard.slot_full) {
            keystroke = keyboard.slot;
            keyboard.slot_full = false;
        } else {
            // A busy wait on the BIOS: nothing else happens until a key comes.
            while (!bios_key_waiting(rt, keystroke)) {
            }
            keystroke = bios_read_key(rt);
        }
        if (decode_keystroke(keystroke, keyboard.enhanced, key)) return key;
    }
}

bool key_waiting(Runtime& rt) {
    Keyboard& keyboard = rt.keyboard;
    if (keyboard.slot_full) return true;
    uint16_t keystroke = 0;
    KeyCode key;
    while (bios_key_waiting(rt, keystroke)) {
        keystroke = bios_read_key(rt);
        if (!decode_keystroke(keystroke, keyboard.enhanced, key)) continue;
        keyboard.slot = keystroke;
        keyboard.slot_full = true;
        return true;
    }
    return false;
}

void discard_keys(Runtime& rt) {
    // Straight from the BIOS buffer, without DOS, which may read a redirected
    // standard input instead of the keyboard.
    rt.keyboard.slot_full = false;
    uint16_t keystroke = 0;
    while (bios_key_waiting(rt, keystroke)) bios_read_key(rt);
}

}  // namespace corvane
