// The end of the program: end_program, and the ending steps that every ending
// shares (the exit pause after a failure or a break, the screen, the vectors,
// Ctrl-Break checking, and the exit status).
#include "process/end_program.h"

#include "console/screen_end.h"
#include "process/failure.h"
#include "system/endings.h"
#include "system/machine.h"
#include "system/runtime.h"

namespace corvane {

void finish(Runtime& rt) {
    // Corvane opens no files, so there are none to close.
    exit_pause(rt);
    restore_screen(rt);
    give_machine_back(rt);
    rt.pc.terminate(exit_status(rt.failure.code));
    __builtin_unreachable();  // the call through the interface loses its noreturn
}

void end_program(Runtime& rt) {
    rt.failure.code = 0;
    finish(rt);
}

}  // namespace corvane
