// The program entry: the program's handlers set, start-up takes the machine
// over, and the dialogue runs.
#include "launcher/program.h"

#include <new>

#include "launcher/dialogue.h"
#include "process/handlers.h"
#include "process/startup.h"
#include "system/runtime.h"

namespace corvane {

namespace {

// The handlers stand outside every stack: the hand-off goes on on a stack of
// its own and gives the one this function runs on back to DOS, yet a trap or
// a critical error after the command still comes to them.
alignas(ProgramHandlers) unsigned char handlers_storage[sizeof(ProgramHandlers)];

}  // namespace

void run_program(Pc& pc) {
    Runtime rt(pc);
    run_program(rt);
}

void run_program(Runtime& rt) {
    // The handlers are ready before any vector leads to them.
    rt.pc.set_handlers(new (handlers_storage) ProgramHandlers(rt));
    start_up(rt);
    dialogue(rt);
}

}  // namespace corvane
