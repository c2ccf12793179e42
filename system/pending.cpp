// Weak stand-ins for operations whose real code lands in other commits, so the
// program links while it is put together. Removed once everything is in.
#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/screen.h"
#include "system/failure.h"
#include "system/machine.h"
#include "system/program.h"
#include "system/runtime.h"
#include "system/strings.h"

#define PENDING __attribute__((weak))

namespace corvane {

PENDING void init_string_space(Runtime&, uint16_t, uint16_t) { __builtin_trap(); }
PENDING void release_all_results(Runtime&) { __builtin_trap(); }
PENDING uint16_t length_of(Runtime&, Str) { __builtin_trap(); }
PENDING const uint8_t* bytes_of(Runtime&, Str) { __builtin_trap(); }
PENDING void release(Runtime&, Str) { __builtin_trap(); }
PENDING Str new_result(Runtime&, uint16_t) { __builtin_trap(); }
PENDING void assign(Runtime&, Variable, Str) { __builtin_trap(); }
PENDING Str concatenate(Runtime&, Str, Str) { __builtin_trap(); }
PENDING bool equal(Runtime&, Str, Str) { __builtin_trap(); }
PENDING uint16_t compact_strings(Runtime&) { __builtin_trap(); }

PENDING void record_screen(Runtime&) { __builtin_trap(); }
PENDING void take_over_screen(Runtime&) { __builtin_trap(); }
PENDING void set_colours(Runtime&, int16_t, int16_t, int16_t) { __builtin_trap(); }
PENDING void print_string(Runtime&, Str, bool) { __builtin_trap(); }
PENDING Str char_string(Runtime&, int16_t) { __builtin_trap(); }
PENDING void write_glyph(Runtime&, uint8_t) { __builtin_trap(); }
PENDING void line_end(Runtime&) { __builtin_trap(); }
PENDING void new_line(Runtime&) { __builtin_trap(); }
PENDING void step_back(Runtime&) { __builtin_trap(); }
PENDING void place_cursor(Runtime&) { __builtin_trap(); }
PENDING void hide_cursor(Runtime&) { __builtin_trap(); }
PENDING void show_cursor(Runtime&, uint16_t) { __builtin_trap(); }
PENDING void set_cursor_shape(Runtime&, uint16_t) { __builtin_trap(); }
PENDING void beep(Runtime&) { __builtin_trap(); }
PENDING void resume_after_hand_off(Runtime&) { __builtin_trap(); }
PENDING void report_line_end(Runtime&) { __builtin_trap(); }
PENDING void restore_screen(Runtime&) { __builtin_trap(); }
PENDING void blank_last_row(Runtime&) { __builtin_trap(); }

PENDING KeyCode next_key(Runtime&) { __builtin_trap(); }
PENDING bool key_waiting(Runtime&) { __builtin_trap(); }
PENDING void discard_keys(Runtime&) { __builtin_trap(); }
PENDING Str read_chars(Runtime&, int16_t, int16_t) { __builtin_trap(); }
PENDING void read_line(Runtime&, Str, Variable, int16_t, int16_t) { __builtin_trap(); }

PENDING void raise_error(Runtime&, uint16_t) { __builtin_trap(); }
PENDING void break_end(Runtime&) { __builtin_trap(); }
PENDING uint8_t exit_status(uint16_t) { __builtin_trap(); }
PENDING void set_up_floating_point(Runtime&) { __builtin_trap(); }
PENDING void restore_floating_point_vectors(Runtime&) { __builtin_trap(); }
PENDING void run_program(Pc&) { __builtin_trap(); }
PENDING void set_up(Runtime&, int16_t, int16_t) { __builtin_trap(); }
PENDING Str command_tail(Runtime&) { __builtin_trap(); }
PENDING void run_command(Runtime&, Str) { __builtin_trap(); }
PENDING void end_program(Runtime&) { __builtin_trap(); }
PENDING void finish(Runtime&) { __builtin_trap(); }

}  // namespace corvane
