// The endings other than the normal one: raise_error, break_end and the
// failure report with its exit pause.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "system/failure_codes.h"

namespace corvane {

struct Runtime;

struct Failure {
    uint16_t code = 0;                // 0 while the dialogue runs
    const void* call_site = nullptr;  // return point of the dialogue's current call
    FarPtr location;
    bool in_disk_reset = false;  // the critical-error handler is resetting the disks
};

// The ending for any failure code: an error number or a fatal code.
[[noreturn]] void raise_error(Runtime& rt, uint16_t code);
[[noreturn]] inline void raise_error(Runtime& rt, ErrorNumber number) {
    raise_error(rt, uint16_t(number));
}
[[noreturn]] inline void raise_error(Runtime& rt, FatalCode code) {
    raise_error(rt, uint16_t(code));
}
[[noreturn]] void break_end(Runtime& rt);
// The first of the ending steps after a failure report with a location or
// the break report: "Hit any key to return to system" and a key.
void exit_pause(Runtime& rt);

// The exit status that an ending with this failure code gives.
uint8_t exit_status(uint16_t failure_code);

}  // namespace corvane
