// BRKLEFT.COM: leaves a break waiting for whatever runs after it, as a user's
// Ctrl+Break late in a program would: Ctrl-Break checking on (INT 21h
// function 33h), the BIOS's break flag set (bit 7 of 0040:0071h) and a Ctrl+C
// keystroke (2E03h) in the keyboard buffer. A DOS that looks for a break in
// its next call finds one; FreeDOS looks in every call with checking on, so
// it finds this one in BRKLEFT's own end. With a command tail (any, such as
// the "/C ..." of a command interpreter): checking on, and the break left to
// LATEBRK.COM, which puts it in place at the next resize (INT 21h function
// 4Ah), after BRKLEFT has ended.
#include <cstdint>

#include "platform/dos/bios_call.h"
#include "tests/dos/tool_file.h"

using namespace corvane::dos;
using namespace corvane::dos::tool;

namespace {

void put_bios_byte(uint16_t offset, uint8_t value) {
    asm volatile("mov %w0, %%fs\n\tmovb %1, %%fs:(%2)"
                 :
                 : "r"(0x40), "q"(value), "b"(offset)
                 : "memory");
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    Registers checking = dos_registers(0x3301);  // set Ctrl-Break checking
    checking.dx = 1;
    dos_call(&checking);
    if (*near_pointer(0x80) != 0) {
        put_bios_byte(0xF0, 'B');  // LATEBRK.COM's request
        finish(0);
    }
    put_bios_byte(0x71, uint8_t(far_byte(0x40, 0x71) | 0x80));
    Registers store;  // INT 16h function 05h: store keystroke
    store.ax = 0x0500;
    store.cx = 0x2E03;
    bios_call<0x16>(store);
    finish(low(store.ax) == 0 ? 0 : 1);
}
