// set_foreground with its optional background and border.
#pragma once

#include <cstdint>

namespace corvane {

struct Runtime;

// A value below 0 stands for "not given".
void set_colours(Runtime& rt, int16_t foreground, int16_t background, int16_t border);

}  // namespace corvane
