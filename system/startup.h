// The program entry with its start-up.
#pragma once

#include "platform/pc.h"

namespace corvane {

struct Runtime;

// The program entry: start-up, then the dialogue. Never returns.
[[noreturn]] void run_program(Pc& pc);
// The same with the program's state made by the caller, wherever it keeps it.
[[noreturn]] void run_program(Runtime& rt);

}  // namespace corvane
