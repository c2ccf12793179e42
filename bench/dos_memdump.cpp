// MEMDUMP.COM FILE: writes the bytes of its own segment from offset 1000h to
// the end (61,440 bytes) to FILE. Run right after another .COM program that
// DOS loaded at the same segment, it shows what that program left in memory.
#include <cstdint>

#include "platform/dos/dos_call.h"

using namespace corvane::dos;

namespace {

[[noreturn]] void finish(uint8_t status) {
    call_dos(dos_registers(uint16_t(0x4C00 | status)));  // INT 21h function 4Ch
    __builtin_unreachable();
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    uint8_t* tail = near_pointer(0x81);
    const uint8_t length = *near_pointer(0x80);
    uint8_t start = 0;
    while (start < length && tail[start] == ' ') ++start;
    uint8_t end = start;
    while (end < length && tail[end] != ' ' && tail[end] != '\r') ++end;
    if (end == start) finish(2);
    tail[end] = 0;

    DosRegisters create = dos_registers(0x3C00);  // INT 21h function 3Ch: create file
    create.dx = offset_of(tail + start);
    dos_call(&create);
    if (create.carry) finish(3);

    DosRegisters write = dos_registers(0x4000);  // INT 21h function 40h: write
    write.bx = create.ax;
    write.cx = 0xF000;
    write.dx = 0x1000;
    dos_call(&write);

    DosRegisters close = dos_registers(0x3E00);  // INT 21h function 3Eh: close file
    close.bx = create.ax;
    dos_call(&close);
    finish(write.carry ? 4 : 0);
}
