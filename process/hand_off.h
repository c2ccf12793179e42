// run_command: the machine given back to DOS, the command interpreter run with
// "/C" and the text, and the machine taken again.
#pragma once

#include <cstdint>

#include "system/strings.h"

namespace corvane {

struct Runtime;

// "/C ", the text and 0Dh must fit the 127 bytes behind a PSP's tail count:
// an interpreter given a count of 127 finds no 0Dh inside its PSP.
inline constexpr uint16_t max_command_text = 123;

// What runs after the command: the dialogue's last steps. It never returns.
using AfterCommand = void (*)(Runtime& rt);

// Hands the text to the command interpreter and goes on with then once the
// command has ended; never returns. Everything from before the hand-off (the
// stack it ran on, the code of the questions and the line) is gone by then.
[[noreturn]] void run_command(Runtime& rt, Str text, AfterCommand then);

}  // namespace corvane
