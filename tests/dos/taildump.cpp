// TAILDUMP.COM: a stand-in command interpreter. Writes what it was started
// with, PSP offsets 5Ch to FFh (the two file control blocks and the command
// tail), to TAIL.BIN in the current directory.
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
    static const char name[] = "TAIL.BIN";
    DosRegisters create = dos_registers(0x3C00);  // INT 21h function 3Ch: create file
    create.dx = offset_of(name);
    dos_call(&create);
    if (create.carry) finish(3);

    DosRegisters write = dos_registers(0x4000);  // INT 21h function 40h: write
    write.bx = create.ax;
    write.cx = 0x100 - 0x5C;
    write.dx = 0x5C;
    dos_call(&write);

    DosRegisters close = dos_registers(0x3E00);  // INT 21h function 3Eh: close file
    close.bx = create.ax;
    dos_call(&close);
    finish(write.carry ? 4 : 0);
}
