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

void run_command(Runtime& rt, Str text);

}  // namespace corvane
