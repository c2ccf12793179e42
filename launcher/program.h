// The program entry: start-up, then the dialogue.
#pragma once

#include "platform/pc.h"

namespace corvane {

struct Runtime;

// The program on the machine pc. Never returns.
[[noreturn]] void run_program(Pc& pc);
// The same with the program's state made by the caller, wherever it keeps it.
[[noreturn]] void run_program(Runtime& rt);

}  // namespace corvane
