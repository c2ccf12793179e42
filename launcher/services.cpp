// Each operation records its return point in the dialogue before it runs, so a
// failure report can name the call that failed. They must stay out of line.
#include "launcher/services.h"

#include "console/colours.h"
#include "console/line_input.h"
#include "console/output.h"
#include "console/read_chars.h"
#include "process/hand_off.h"
#include "process/set_up.h"
#include "system/command_tail.h"
#include "system/endings.h"
#include "system/runtime.h"

namespace corvane::service {

#define CORVANE_NOTE_CALL_SITE(rt) ((rt).failure.call_site = __builtin_return_address(0))

[[gnu::noinline]] void set_up(Runtime& rt, int16_t first, int16_t stack_size) {
    CORVANE_NOTE_CALL_SITE(rt);
    corvane::set_up(rt, first, stack_size);
}

[[gnu::noinline]] Str command_tail(Runtime& rt) {
    CORVANE_NOTE_CALL_SITE(rt);
    return corvane::command_tail(rt);
}

[[gnu::noinline]] void assign(Runtime& rt, Variable target, Str value) {
    CORVANE_NOTE_CALL_SITE(rt);
    corvane::assign(rt, target, value);
}

[[gnu::noinline]] void set_foreground(Runtime& rt, int16_t colour) {
    CORVANE_NOTE_CALL_SITE(rt);
    set_colours(rt, colour, -1, -1);
}

[[gnu::noinline]] void print_text(Runtime& rt, Str value) {
    CORVANE_NOTE_CALL_SITE(rt);
    print_string(rt, value, false);
}

[[gnu::noinline]] void print_line(Runtime& rt, Str value) {
    CORVANE_NOTE_CALL_SITE(rt);
    print_string(rt, value, true);
}

[[gnu::noinline]] Str read_chars(Runtime& rt, int16_t count, int16_t source) {
    CORVANE_NOTE_CALL_SITE(rt);
    return corvane::read_chars(rt, count, source);
}

[[gnu::noinline]] int16_t compare(Runtime& rt, Str left, Str right) {
    CORVANE_NOTE_CALL_SITE(rt);
    return equal(rt, left, right) ? -1 : 0;
}

[[gnu::noinline]] void read_line(Runtime& rt, Str prompt, Variable target, int16_t fixed_length,
                                 int16_t flags) {
    CORVANE_NOTE_CALL_SITE(rt);
    corvane::read_line(rt, prompt, target, fixed_length, flags);
}

[[gnu::noinline]] Str char_string(Runtime& rt, int16_t code) {
    CORVANE_NOTE_CALL_SITE(rt);
    return corvane::char_string(rt, code);
}

[[gnu::noinline]] Str concatenate(Runtime& rt, Str left, Str right) {
    CORVANE_NOTE_CALL_SITE(rt);
    return corvane::concatenate(rt, left, right);
}

[[gnu::noinline]] void run_command(Runtime& rt, Str text, void (*then)(Runtime& rt)) {
    CORVANE_NOTE_CALL_SITE(rt);
    corvane::run_command(rt, text, then);
}

[[gnu::noinline]] void end_program(Runtime& rt) {
    CORVANE_NOTE_CALL_SITE(rt);
    corvane::end_program(rt);
}

}  // namespace corvane::service
