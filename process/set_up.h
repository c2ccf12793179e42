// The set-up step that comes before the dialogue's first statement.
#pragma once

#include <cstdint>

namespace corvane {

struct Runtime;

// The stack's size when the set-up step names none, and at start-up.
inline constexpr uint16_t stack_bytes = 2048;
// The stack that the hand-off goes on with, and everything after the command
// (the farewell, a failure report and its exit pause, a critical error on
// the way): the lowest part of the stack above, sized from the deepest of
// those endings measured in CORVANE.COM (bench/dos_stack.sh) with headroom.
inline constexpr uint16_t hand_off_stack_bytes = 864;
static_assert(hand_off_stack_bytes <= stack_bytes / 2);

// The stack above the fixed data and the string space behind it, afresh.
void set_up(Runtime& rt, int16_t first, int16_t stack_size);

}  // namespace corvane
