// BRKLEFT.COM: leaves a break waiting for whatever runs after it, as a user's
// Ctrl+Break late in a program would: Ctrl-Break checking on (INT 21h
// function 33h), the BIOS's break flag set (bit 7 of 0040:0071h) and a Ctrl+C
// keystroke (2E03h) in the keyboard buffer. A DOS that looks for a break in
// its next call finds one.
#include <cstdint>

#include "platform/dos/bios_call.h"
#include "tests/dos/tool_file.h"

using namespace corvane::dos;
using namespace corvane::dos::tool;

extern "C" [[noreturn]] void dos_main() {
    Registers checking = dos_registers(0x3301);  // set Ctrl-Break checking
    checking.dx = 1;
    dos_call(&checking);
    const uint8_t flag = uint8_t(far_byte(0x40, 0x71) | 0x80);
    asm volatile("mov %w0, %%fs\n\tmovb %1, %%fs:0x71" : : "r"(0x40), "q"(flag) : "memory");
    Registers store;  // INT 16h function 05h: store keystroke
    store.ax = 0x0500;
    store.cx = 0x2E03;
    bios_call<0x16>(store);
    finish(low(store.ax) == 0 ? 0 : 1);
}
