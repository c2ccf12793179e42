// The service operations the dialogue calls. Each one notes where the
// dialogue called it, so that a failure report names that place.
#pragma once

#include <cstdint>

#include "system/strings.h"

namespace corvane {

struct Runtime;

namespace service {

void set_up(Runtime& rt, int16_t first, int16_t stack_size);
Str command_tail(Runtime& rt);
void assign(Runtime& rt, Variable target, Str value);
void set_foreground(Runtime& rt, int16_t colour);
void print_text(Runtime& rt, Str value);
void print_line(Runtime& rt, Str value);
Str read_chars(Runtime& rt, int16_t count, int16_t source);
// -1 for equal, 0 for not equal.
int16_t compare(Runtime& rt, Str left, Str right);
void read_line(Runtime& rt, Str prompt, Variable target, int16_t fixed_length, int16_t flags);
Str char_string(Runtime& rt, int16_t code);
Str concatenate(Runtime& rt, Str left, Str right);
// Goes on with then (the dialogue's steps after the command); never returns.
[[noreturn]] void run_command(Runtime& rt, Str text, void (*then)(Runtime& rt));
[[noreturn]] void end_program(Runtime& rt);

}  // namespace service

}  // namespace corvane
