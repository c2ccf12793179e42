// read_chars: a given number of characters from the keyboard (or from a
// redirected standard input), without echo.
#pragma once

#include <cstdint>

#include "system/strings.h"

namespace corvane {

struct Runtime;

Str read_chars(Runtime& rt, int16_t count, int16_t source);

}  // namespace corvane
