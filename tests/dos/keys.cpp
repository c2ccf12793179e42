// KEYS.COM: empties the BIOS keyboard buffer, then puts keystrokes into it
// (INT 16h function 05h) for the program that runs next. Each character of the command tail is
// one keystroke, except for these escapes:
//   \r Enter   \e Esc   \b Backspace   \t Tab   \c Ctrl-C   \_ blank   \\ backslash
//   \xHHHH     the keystroke word HHHH (scan code, character) in hexadecimal
// The buffer holds 15 keystrokes; when it is full the status is 1.
#include <cstdint>

#include "platform/dos/bios_call.h"
#include "platform/dos/dos_call.h"

using namespace corvane::dos;

namespace {

struct Escape {
    char letter;
    uint16_t keystroke;
};

// clang-format off
constexpr Escape escapes[] = {
    {'r', 0x1C0D}, {'e', 0x011B}, {'b', 0x0E08}, {'t', 0x0F09},
    {'c', 0x2E03}, {'_', 0x3920}, {'\\', 0x2B5C},
};
// clang-format on

int hex_digit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

[[noreturn]] void finish(uint8_t status) {
    call_dos(dos_registers(uint16_t(0x4C00 | status)));  // INT 21h function 4Ch
    __builtin_unreachable();
}

// INT 16h function 05h: store keystroke in the buffer (AL = 1: full)
bool stuff(uint16_t keystroke) {
    Registers r;
    r.ax = 0x0500;
    r.cx = keystroke;
    bios_call<0x16>(r);
    return low(r.ax) == 0;
}

// INT 16h functions 01h and 00h: check for and read keystroke
void empty_buffer() {
    for (;;) {
        Registers check;
        check.ax = 0x0100;
        bios_call<0x16>(check);
        if (check.flags & zero_flag) return;
        Registers read;
        bios_call<0x16>(read);
    }
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    const auto* tail = near_pointer(0x81);
    const uint8_t length = *near_pointer(0x80);
    empty_buffer();
    uint8_t i = (length > 0 && tail[0] == ' ') ? 1 : 0;  // the blank behind the name
    while (i < length && tail[i] != '\r') {
        uint16_t keystroke = tail[i++];
        if (keystroke == '\\' && i < length) {
            const uint8_t letter = tail[i++];
            if (letter == 'x') {
                keystroke = 0;
                for (int n = 0; n < 4 && i < length; ++n) {
                    const int digit = hex_digit(tail[i++]);
                    if (digit < 0) finish(2);
                    keystroke = uint16_t(keystroke << 4 | digit);
                }
            } else {
                keystroke = 0;
                for (const Escape& e : escapes) {
                    if (e.letter == letter) keystroke = e.keystroke;
                }
                if (keystroke == 0) finish(2);
            }
        }
        if (!stuff(keystroke)) finish(1);
    }
    finish(0);
}
