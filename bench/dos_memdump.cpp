// MEMDUMP.COM FILE: writes the bytes of its own segment from offset 1000h to
// the end (61,440 bytes) to FILE. Run right after another .COM program that
// DOS loaded at the same segment, it shows what that program left in memory.
#include <cstdint>

#include "tests/dos/tool_file.h"

using namespace corvane::dos::tool;

extern "C" [[noreturn]] void dos_main() {
    const uint16_t handle = create_file_named_by_tail();
    close_and_finish(handle, write_near(handle, corvane::dos::near_pointer(0x1000), 0xF000));
}
