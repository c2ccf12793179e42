// command_tail: the text that followed the program's name, from the PSP.
#pragma once

#include "system/strings.h"

namespace corvane {

struct Runtime;

// In capitals, without leading blanks.
Str command_tail(Runtime& rt);

}  // namespace corvane
