// The three ways out of the program (raise_error, break_end, end_program),
// declared here for every layer to call and defined with the program's
// lifetime in process/, and the state of the ending under way.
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
[[noreturn]] void end_program(Runtime& rt);

}  // namespace corvane
