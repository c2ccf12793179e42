// The PC's keystroke words for what terminals send: which final byte after
// CSI or SS3, which number of CSI number ~, which of st's sequences and
// which code point names which PC key, and the words of typed characters.
// Pure lookups; -1 where the bytes name no PC key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane::posix::key_words {

// Modifiers as terminals number them: the parameter is 1 + their sum.
constexpr int shift = 1;
constexpr int alt = 2;
constexpr int ctrl = 4;
constexpr int meta = 8;  // taken as Alt

// The key that a final byte names after CSI or SS3 (after_ss3), with the
// modifiers of the parameters; with: modifiers from in front of the
// sequence (rxvt's Alt).
int final_byte_word(char final_byte, bool after_ss3, int given_modifiers, int with);
// The modifiers of CSI number final, where final is ~ or one of rxvt's
// $ ^ @, which carry their own; -1 for any other final byte.
int numbered_modifiers(char final_byte, int given_modifiers);
// The key of CSI number ~ with modifiers.
int numbered_word(int number, int modifiers);
// One of st's keys in its default keypad mode (CSI 4 h, CSI P, CSI J, ...).
int st_keypad_word(const std::string& parameters, char final_byte, int modifiers);
// F1 to F12 by number, with modifiers.
int f_key_word(int number, int modifiers);
// A Unicode code point with modifiers (kitty's CSI code;mods u, xterm's
// CSI 27;mods;code ~).
int code_point_word(int code, int modifiers, bool utf8);
// Alt with a main-block key: only the scan code.
int alt_word(uint8_t character);
// A byte typed on its own.
uint16_t byte_word(uint8_t byte);
// False for the PC's character codes that typed would not reach the line.
bool reaches_the_line(int code);

// The numbers of a parameter string "1;5" (sub-parameters after ':'
// ignored); an absent number is 0.
std::vector<int> numbers_of(const std::string& parameters);
// The modifiers in numbers[index] (Meta taken as Alt), 0 where there are none.
int modifiers_of(const std::vector<int>& numbers, std::size_t index);

}  // namespace corvane::posix::key_words
