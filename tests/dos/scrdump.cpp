// SCRDUMP.COM FILE: writes the active text page of 80 columns (characters and
// attributes, from B800h, or B000h in mode 7) to FILE: 4,000 bytes for 25
// rows, more where the BIOS data area gives 43 or 50 rows. Then four bytes of
// the BIOS data area: the cursor's column and row on that page (from 0), and
// the cursor shape's end and start scan lines.
#include <cstdint>

#include "platform/dos/dos_call.h"

using namespace corvane::dos;

namespace {

[[noreturn]] void finish(uint8_t status) {
    call_dos(dos_registers(uint16_t(0x4C00 | status)));  // INT 21h function 4Ch
    __builtin_unreachable();
}

uint16_t bios_data_word(uint16_t offset) {
    uint16_t value = 0;
    asm volatile("mov %w1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(value)
                 : "r"(uint16_t(0x40)), "b"(offset)
                 : "memory");
    return value;
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    auto* tail = near_pointer(0x81);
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
    const uint16_t handle = create.ax;

    const bool monochrome = (bios_data_word(0x49) & 0xFF) == 7;
    DosRegisters write = dos_registers(0x4000);  // INT 21h function 40h: write
    write.bx = handle;
    const uint8_t rows = uint8_t((bios_data_word(0x84) & 0xFF) + 1);
    const uint16_t count = uint16_t(160 * (rows == 43 || rows == 50 ? rows : 25));
    write.cx = count;
    write.dx = bios_data_word(0x4E);  // offset of the active page
    write.ds = monochrome ? 0xB000 : 0xB800;
    dos_call(&write);

    const uint8_t page = uint8_t(bios_data_word(0x62));
    const uint16_t cursor[2] = {bios_data_word(uint16_t(0x50 + 2 * page)), bios_data_word(0x60)};
    DosRegisters write_cursor = dos_registers(0x4000);
    write_cursor.bx = handle;
    write_cursor.cx = sizeof cursor;
    write_cursor.dx = offset_of(cursor);
    dos_call(&write_cursor);

    DosRegisters close = dos_registers(0x3E00);  // INT 21h function 3Eh: close file
    close.bx = handle;
    dos_call(&close);
    finish(write.carry || write.ax != count || write_cursor.carry ? 4 : 0);
}
