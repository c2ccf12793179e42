// The endings other than the normal one: raise_error, break_end and the
// failure report with its exit pause.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace corvane {

struct Runtime;

inline constexpr uint16_t break_code = 0x800D;
inline constexpr uint16_t refusal_codes = 0x9800;  // and above: no location, no pause

// Failure codes without an error number.
enum FatalCode : uint16_t {
    string_space_corrupt = 0x9000,
    out_of_stack_space = 0x9007,
    requires_dos_2_10 = 0x9800,
    startup_out_of_memory = 0x9802,
    memory_arena_error = 0x9803,
    far_heap_corrupt = 0x9804,
};

struct Failure {
    uint16_t code = 0;         // 0 while the dialogue runs
    const void* call_site = nullptr;  // return point of the dialogue's current call
    FarPtr location;
    bool in_disk_reset = false;  // the critical-error handler is resetting the disks
};

[[noreturn]] void raise_error(Runtime& rt, uint16_t code);
[[noreturn]] void break_end(Runtime& rt);
// The first of the ending steps after a failure report with a location or
// the break report: "Hit any key to return to system" and a key.
void exit_pause(Runtime& rt);

// The exit status that an ending with this failure code gives.
uint8_t exit_status(uint16_t failure_code);

}  // namespace corvane
