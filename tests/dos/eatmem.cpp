// EATMEM.COM HHHH: stays resident holding all the memory it was given except
// about HHHH (hexadecimal) paragraphs, so that the next program gets a block
// of about that size. Started as a command interpreter would be, with a tail
// that starts with "/C" (COMSPEC naming it), it holds every paragraph it was
// given: nothing is left free above it, and the program that started it
// finds its own block hemmed in, the resident blocks right behind it.
#include <cstdint>

#include "platform/dos/dos_call.h"

using namespace corvane::dos;

namespace {

// Room for the next program's environment and the memory control blocks.
constexpr uint16_t slack_paragraphs = 0x40;

[[noreturn]] void finish(uint8_t status) {
    call_dos(dos_registers(uint16_t(0x4C00 | status)));  // INT 21h function 4Ch
    __builtin_unreachable();
}

[[noreturn]] void keep_resident(uint16_t paragraphs) {
    Registers keep = dos_registers(0x3100);  // INT 21h function 31h: keep resident
    keep.dx = paragraphs;
    dos_call(&keep);
    finish(2);
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    const uint8_t* tail = near_pointer(0x81);
    const uint8_t length = *near_pointer(0x80);
    const uint16_t given =
        uint16_t(*reinterpret_cast<const uint16_t*>(near_pointer(0x02)) - own_segment());
    uint8_t start = 0;
    while (start < length && tail[start] == ' ') ++start;
    if (length - start >= 2 && tail[start] == '/' && (tail[start + 1] | 0x20) == 'c')
        keep_resident(given);
    uint16_t left = 0;
    for (uint8_t i = 0; i < length; ++i) {
        const uint8_t c = tail[i];
        if (c >= '0' && c <= '9')
            left = uint16_t(left << 4 | (c - '0'));
        else if (c >= 'A' && c <= 'F')
            left = uint16_t(left << 4 | (c - 'A' + 10));
        else if (c >= 'a' && c <= 'f')
            left = uint16_t(left << 4 | (c - 'a' + 10));
    }
    if (given < left + slack_paragraphs + 0x100) finish(1);
    keep_resident(uint16_t(given - left - slack_paragraphs));
}
