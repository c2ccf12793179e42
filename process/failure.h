// The failure report and the break report, with the exit pause after them,
// and the exit status of every ending. raise_error and break_end themselves
// are declared in system/endings.h.
#pragma once

#include <cstdint>

namespace corvane {

struct Runtime;

// The first of the ending steps after a failure report with a location or
// the break report: "Hit any key to return to system" and a key.
void exit_pause(Runtime& rt);

// The exit status that an ending with this failure code gives.
uint8_t exit_status(uint16_t failure_code);

}  // namespace corvane
