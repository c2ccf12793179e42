// The set-up step that comes before the dialogue's first statement.
#pragma once

#include <cstdint>

namespace corvane {

struct Runtime;

// The stack's size when the set-up step names none, and at start-up.
inline constexpr uint16_t stack_bytes = 2048;

// The stack above the fixed data and the string space behind it, afresh.
void set_up(Runtime& rt, int16_t first, int16_t stack_size);

}  // namespace corvane
