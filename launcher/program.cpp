// The program entry: the program's handlers set, start-up takes the machine
// over, and the dialogue runs.
#include "launcher/program.h"

#include "launcher/dialogue.h"
#include "process/handlers.h"
#include "process/startup.h"
#include "system/runtime.h"

namespace corvane {

void run_program(Pc& pc) {
    Runtime rt(pc);
    run_program(rt);
}

void run_program(Runtime& rt) {
    ProgramHandlers handlers(rt);
    // The handlers are ready before any vector leads to them.
    rt.pc.set_handlers(&handlers);
    start_up(rt);
    dialogue(rt);
}

}  // namespace corvane
