// The program's operations on the system: the set-up step, command_tail,
// run_command, end_program, and the program entry with its start-up.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "system/strings.h"

namespace corvane {

struct Runtime;

inline constexpr uint16_t stack_bytes = 2048;
// "/C ", the text and 0Dh must fit the 127 bytes behind a PSP's tail count:
// an interpreter given a count of 127 finds no 0Dh inside its PSP.
inline constexpr uint16_t max_command_text = 123;

// The program entry: start-up, then the dialogue. Never returns.
[[noreturn]] void run_program(Pc& pc);
// The same with the program's state made by the caller, wherever it keeps it.
[[noreturn]] void run_program(Runtime& rt);

void set_up(Runtime& rt, int16_t first, int16_t stack_size);
// The end of a data area of this many paragraphs, as an even offset below 64 KB.
uint16_t data_area_end(uint16_t paragraphs);
Str command_tail(Runtime& rt);
void run_command(Runtime& rt, Str text);
[[noreturn]] void end_program(Runtime& rt);
// The ending steps shared by every ending: close files, exit pause, screen,
// vectors, Ctrl-Break checking, and the end with status.
[[noreturn]] void finish(Runtime& rt);

}  // namespace corvane
