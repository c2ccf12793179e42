// The set-up step that comes before the dialogue's first statement.
#pragma once

#include <cstdint>

namespace corvane {

struct Runtime;

// The stack's size when the set-up step names none, and at start-up.
inline constexpr uint16_t stack_bytes = 2048;
// The stack that the hand-off goes on with, and everything after the command
// (the farewell, a failure report and its exit pause, a critical error on
// the way): the lowest part of the stack above. Sized from what CORVANE.COM
// was measured to need, with a quarter left over: 444 bytes in DOSBox and
// 470 on FreeDOS, the deepest while the command is started, the endings
// after it (a critical error while the farewell is written among them) no
// deeper (tests/dos/stack_test.sh, freedos_stack_test.sh).
inline constexpr uint16_t hand_off_stack_bytes = 640;
static_assert(hand_off_stack_bytes <= stack_bytes / 2);

// The stack above the fixed data and the string space behind it, afresh.
void set_up(Runtime& rt, int16_t first, int16_t stack_size);

}  // namespace corvane
