// The C++ entry of CORVANE.COM, called by the start-up code with the stack
// above the fixed data.
#include "platform/dos/dos_pc.h"
#include "system/program.h"

extern "C" [[noreturn]] void dos_main() {
    corvane::dos::DosPc pc;
    corvane::run_program(pc);
}
