// POWEROFF.COM: ends the emulated machine that a FreeDOS test boots. DOS's
// buffers are written out first (INT 21h function 0Dh), then a byte goes to
// port F4h, where QEMU's isa-debug-exit device ends QEMU. Without that
// device the tool ends like any program, with status 1.
#include <cstdint>

#include "tests/dos/tool_file.h"

using namespace corvane::dos;
using namespace corvane::dos::tool;

extern "C" [[noreturn]] void dos_main() {
    call_dos(dos_registers(0x0D00));
    asm volatile("outb %%al, $0xF4" : : "a"(uint8_t(0)));
    finish(1);
}
