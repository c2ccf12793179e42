// The key reader: keystrokes from the BIOS keyboard service turned into key
// codes through the extended-key table, with the look-ahead slot.
#pragma once

#include <cstdint>

namespace corvane {

struct Runtime;

enum class KeyKind : uint8_t {
    character,     // a character code
    function_key,  // F1 to F12 and their shifted forms, Alt with a letter, 80h
    editing,       // an editing code: cursor and editing keys, Ctrl+Break, FEh, FFh
    pass_through,  // a key that carries only its scan code
};

struct KeyCode {
    KeyKind kind = KeyKind::character;
    uint8_t value = 0;  // the character, function-key code, editing code or scan code
};

struct Keyboard {
    bool enhanced = false;   // use functions 10h and 11h
    bool slot_full = false;  // the look-ahead slot holds a keystroke
    uint16_t slot = 0;       // a recognised keystroke taken early by key_waiting
};

// The key code of one BIOS keystroke word, or false for a keystroke that the
// key reader drops (the character FDh, extended keys it does not know).
// enhanced: the word came from functions 10h/11h, where E0h and F0h mark
// extended keys as 00h does.
bool decode_keystroke(uint16_t keystroke, bool enhanced, KeyCode& key);
// The character that the key code of a special character (80h, FEh, FFh)
// gives back; false for every other key code that is not a character.
bool special_character(KeyCode key, uint8_t& character);

// Waits for the next keystroke that the extended-key table recognises.
KeyCode next_key(Runtime& rt);
// Does not wait; a keystroke found moves into the look-ahead slot. Keystrokes
// that would be dropped are used up here, so a true answer always means a
// key code is ready.
bool key_waiting(Runtime& rt);
// Empties the BIOS keyboard buffer and the look-ahead slot.
void discard_keys(Runtime& rt);

}  // namespace corvane
