// ROWS.COM: sets the 80-column colour text mode with the 8x8 font, which
// gives 43 rows on an EGA and 50 on a VGA.
#include <cstdint>

#include "platform/dos/bios_call.h"
#include "platform/dos/dos_call.h"

using namespace corvane::dos;

extern "C" [[noreturn]] void dos_main() {
    Registers mode;
    mode.ax = 0x0003;  // INT 10h function 00h: set video mode 3
    bios_call<0x10>(mode);
    Registers font;
    font.ax = 0x1112;  // INT 10h function 11h, subfunction 12h: load the 8x8 font
    bios_call<0x10>(font);
    call_dos(dos_registers(0x4C00));  // INT 21h function 4Ch
    __builtin_unreachable();
}
