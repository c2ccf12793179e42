// IVTDUMP.COM FILE: writes the interrupt vector table, 0000:0000 to 0000:03FF,
// and the four bytes at 0000:0512 to FILE (1,028 bytes).
#include <cstdint>

#include "platform/dos/dos_call.h"

using namespace corvane::dos;

namespace {

[[noreturn]] void finish(uint8_t status) {
    call_dos(dos_registers(uint16_t(0x4C00 | status)));  // INT 21h function 4Ch
    __builtin_unreachable();
}

// INT 21h function 40h from 0000:offset.
bool write_low_memory(uint16_t handle, uint16_t offset, uint16_t count) {
    DosRegisters write = dos_registers(0x4000);
    write.bx = handle;
    write.cx = count;
    write.dx = offset;
    write.ds = 0;
    dos_call(&write);
    return !write.carry && write.ax == count;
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

    // Interrupts stay on while DOS writes: the timer and keyboard vectors are
    // read as the moment leaves them, like every other vector.
    const bool written = write_low_memory(create.ax, 0x0000, 0x400) &&
                         write_low_memory(create.ax, 0x0512, 4);

    DosRegisters close = dos_registers(0x3E00);  // INT 21h function 3Eh: close file
    close.bx = create.ax;
    dos_call(&close);
    finish(written ? 0 : 4);
}
