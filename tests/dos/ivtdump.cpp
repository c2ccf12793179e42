// IVTDUMP.COM FILE: writes the interrupt vector table, 0000:0000 to 0000:03FF,
// and the four bytes at 0000:0512 to FILE (1,028 bytes).
#include <cstdint>

#include "tests/dos/tool_file.h"

using namespace corvane::dos::tool;

extern "C" [[noreturn]] void dos_main() {
    const uint16_t handle = create_file_named_by_tail();
    // Interrupts stay on while DOS writes: the timer and keyboard vectors are
    // read as the moment leaves them, like every other vector.
    const bool written = write_far(handle, 0, 0x0000, 0x400) && write_far(handle, 0, 0x0512, 4);
    close_and_finish(handle, written);
}
