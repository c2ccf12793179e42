// Start-up: the machine taken over before the dialogue's first step.
#pragma once

namespace corvane {

struct Runtime;

// Each step in turn: the DOS version, the data area, the vectors, the machine
// and the screen, the string space and the far memory, the console flags,
// Ctrl-Break checking. A refusal ends the program here (DOS 1.x ends it
// without a status); the program's handlers must be set before.
void start_up(Runtime& rt);

}  // namespace corvane
