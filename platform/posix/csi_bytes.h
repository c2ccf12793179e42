// The numbers and control sequences the renderer writes, in as few bytes as
// they take.
#pragma once

#include <string>

namespace corvane::posix {

// A number in decimal, as a parameter.
inline void append_number(std::string& out, int value) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0) out += digits[--count];
}

// CSI count final, the count left out where it is 1, its default.
inline void append_csi(std::string& out, int count, char final_byte) {
    out += "\x1B[";
    if (count != 1) append_number(out, count);
    out += final_byte;
}

}  // namespace corvane::posix
