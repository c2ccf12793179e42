// DSKRESET.COM: has DOS write out its disk buffers and forget them (INT 21h
// function 0Dh), so that the next access to any sector goes to the disk.
#include "tests/dos/tool_file.h"

using namespace corvane::dos;
using namespace corvane::dos::tool;

extern "C" [[noreturn]] void dos_main() {
    call_dos(dos_registers(0x0D00));
    finish(0);
}
