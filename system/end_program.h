// The end of the program: end_program, and the ending steps that every ending
// shares.
#pragma once

namespace corvane {

struct Runtime;

[[noreturn]] void end_program(Runtime& rt);
// The ending steps shared by every ending: close files, exit pause, screen,
// vectors, Ctrl-Break checking, and the end with status.
[[noreturn]] void finish(Runtime& rt);

}  // namespace corvane
