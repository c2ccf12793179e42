// TAILDUMP.COM: a stand-in command interpreter. Writes what it was started
// with, PSP offsets 5Ch to FFh (the two file control blocks and the command
// tail), to TAIL.BIN in the current directory.
#include <cstdint>

#include "tests/dos/tool_file.h"

using namespace corvane::dos::tool;

extern "C" [[noreturn]] void dos_main() {
    static const char name[] = "TAIL.BIN";
    const uint16_t handle = create_file(name);
    close_and_finish(handle, write_near(handle, corvane::dos::near_pointer(0x5C), 0x100 - 0x5C));
}
