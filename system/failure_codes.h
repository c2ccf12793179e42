// The failure codes that an ending carries: the program's error numbers, the
// break ending's code and the fatal codes. The message table (messages.cpp)
// is built from them.
#pragma once

#include <cstdint>

namespace corvane {

// The program's error numbers: a report shows the number's message, and the
// program ends with the number as its exit status.
enum class ErrorNumber : uint8_t {
    illegal_function_call = 5,        // an argument out of range; a command that cannot be run
    overflow = 6,                     // the overflow trap, INT 04h
    out_of_memory = 7,                // no room behind the stack; no memory around a command
    division_by_zero = 11,            // the divide-error trap, INT 00h
    out_of_string_space = 14,         // no storage for a new text
    string_formula_too_complex = 16,  // no result slot free
    device_timeout = 24,              // critical error: a character device not ready
    device_fault = 25,                // critical error: write fault
    out_of_paper = 27,                // critical error: printer out of paper
    bad_file_name_or_number = 52,     // read_chars from a source that is not the console
    device_io_error = 57,             // critical error: any other
    input_past_end_of_file = 62,      // a redirected standard input ended inside a line
    device_unavailable = 68,          // critical error: unknown unit
    permission_denied = 70,  // critical error: write-protected disk, sharing or lock violation
    disk_not_ready = 71,     // critical error: a disk not ready
    disk_media_error = 72,   // critical error: unknown medium
};

// The break ending ("*Break*"), which ends with exit status 1.
inline constexpr uint16_t break_code = 0x800D;

// Failure codes without an error number; they end with exit status 255.
enum class FatalCode : uint16_t {
    string_space_corrupt = 0x9000,   // compaction found the texts inconsistent
    out_of_stack_space = 0x9007,     // the set-up step's stack does not fit
    requires_dos_2_10 = 0x9800,      // start-up on DOS 2.0x
    startup_out_of_memory = 0x9802,  // no room for the string space at start-up
    memory_arena_error = 0x9803,     // DOS's memory arena damaged
    far_heap_corrupt = 0x9804,       // DOS answered a resize in a way that makes no sense
};

// From this code on a failure is a refusal: its text alone, without a
// location or the exit pause.
inline constexpr uint16_t refusal_codes = 0x9800;

}  // namespace corvane
