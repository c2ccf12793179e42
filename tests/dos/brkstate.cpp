// BRKSTATE.COM FILE: writes where a break could be waiting to FILE, six
// bytes: Ctrl-Break checking (INT 21h function 33h), the BIOS's break flag
// byte (0040:0071h, bit 7), the number of keystrokes waiting in the BIOS
// keyboard buffer and the first of them (a word; 0 when none), and the byte
// at 0040:00F0h (LATEBRK.COM's request, 'B' until it is met), all left as
// they are.
#include <cstdint>

#include "tests/dos/tool_file.h"

using namespace corvane::dos;
using namespace corvane::dos::tool;

extern "C" [[noreturn]] void dos_main() {
    uint8_t record[6] = {};
    record[0] = uint8_t(call_dos(dos_registers(0x3300)).dx);
    record[1] = far_byte(0x40, 0x71);
    const WaitingKeys keys = waiting_keys();
    record[2] = uint8_t(keys.bytes / 2);
    if (keys.bytes != 0) {
        record[3] = far_byte(0x40, keys.head);
        record[4] = far_byte(0x40, uint16_t(keys.head + 1));
    }
    record[5] = far_byte(0x40, 0xF0);
    const uint16_t handle = create_file_named_by_tail();
    close_and_finish(handle, write_near(handle, record, sizeof record));
}
