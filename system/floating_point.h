// The floating-point support's share of the machine: the NO87 text, the
// coprocessor check and the vectors 34h to 3Dh (start-up, and again after
// every command).
#pragma once

namespace corvane {

struct Runtime;

void set_up_floating_point(Runtime& rt);
void restore_floating_point_vectors(Runtime& rt);

}  // namespace corvane
