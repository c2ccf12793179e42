/*
 * Converts text between UTF-8 and CP437 one character at a time, going on past what cannot cross.
 * Utf8Stream puts each piece behind the bytes held from the last one, converts the whole
 * characters and keeps a cut-off end, so pieces must come in order.
 */
#include "platform/posix/text_encoding.h"

#include <cstdio>

#include "platform/posix/cp437.h"

namespace corvane::posix {

namespace {

std::string code_point_name(int32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", unsigned(c));
    return name;
}

// The length of the UTF-8 form that the lead byte starts; 1 for a byte that
// starts none.
std::size_t utf8_length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

}  // namespace

Crossing cp437_of_utf8(std::string_view utf8) {
    Crossing crossing;
    const std::string text(utf8);
    std::size_t position = 0;
    while (position < text.size()) {
        const int32_t c = next_utf8(text, position);
        const int code = c < 0 ? -1 : code_of(char32_t(c));
        if (code >= 0) {
            crossing.text += char(code);
            continue;
        }
        // Only the first problem is named; the characters after it still cross.
        if (crossing.ok) crossing.problem = c < 0 ? "bytes that are not UTF-8" : code_point_name(c);
        crossing.ok = false;
    }
    return crossing;
}

std::string utf8_of_cp437(std::string_view cp437) {
    std::string text;
    for (char byte : cp437) {
        // Where char is signed, codes from 80h up would be negative and pass the test below.
        const uint8_t code = uint8_t(byte);
        if (code < 0x80)
            text += byte;
        else
            append_utf8(text, glyph_of(code));
    }
    return text;
}

std::string Utf8Stream::take(std::string_view bytes, std::string& problem) {
    held_.append(bytes);
    // Keep back a character that the bytes cut off.
    std::size_t complete = held_.size();
    // Looks back at most three bytes for the last lead byte. With E2 82 at the end, 82 is passed
    // over, and E2 needs 3 bytes but has 2, so both wait.
    for (std::size_t back = 1; back <= 3 && back <= held_.size(); ++back) {
        const uint8_t byte = uint8_t(held_[held_.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;
        if (utf8_length(byte) > back) complete = held_.size() - back;
        break;
    }
    Crossing crossing = cp437_of_utf8(std::string_view(held_).substr(0, complete));
    held_.erase(0, complete);
    problem = crossing.ok ? std::string() : crossing.problem;
    return crossing.text;
}

}  // namespace corvane::posix
