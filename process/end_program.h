// The end of the program: the ending steps that every ending shares.
// end_program itself is declared in system/endings.h.
#pragma once

namespace corvane {

struct Runtime;

// The ending steps shared by every ending: close files, exit pause, screen,
// vectors, Ctrl-Break checking, and the end with status.
[[noreturn]] void finish(Runtime& rt);

}  // namespace corvane
