// The PC's character set and UTF-8: the glyph of every code, and the code of
// a character where the set has one.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::posix {

// The Unicode character shown for the code: the display adapter's glyph, so
// 01h is a smiling face and 7Fh a house; 00h shows as a blank.
char32_t glyph_of(uint8_t code);

// The code whose glyph or character is c, or -1 where the set has none.
// Characters below 80h are their own codes (control characters included).
int code_of(char32_t c);

// Appends c in UTF-8.
void append_utf8(std::string& out, char32_t c);

// One character from UTF-8 text at text[position], which moves behind it.
// Returns -1 for bytes that are not UTF-8 (a stray continuation byte, an
// overlong or cut form, a surrogate); position then moves by one byte.
int32_t next_utf8(const std::string& text, std::size_t& position);

}  // namespace corvane::posix
