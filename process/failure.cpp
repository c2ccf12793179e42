// The failure ending and the break ending: their reports on standard output
// through DOS, one character at a time, and the exit status of every ending.
#include "process/failure.h"

#include "console/cursor.h"
#include "console/key_reader.h"
#include "console/screen_end.h"
#include "process/end_program.h"
#include "system/endings.h"
#include "system/machine.h"
#include "system/messages.h"
#include "system/runtime.h"

namespace corvane {

namespace {

// The dialogue's module name, all 8 characters.
constexpr char module_name[] = "DOOM    ";

// INT 21h function 06h: direct console output.
void write_text(Runtime& rt, const char* text) {
    for (; *text != 0; ++text) rt.pc.direct_console_output(uint8_t(*text));
}

void write_line_end(Runtime& rt) {
    rt.pc.direct_console_output(0x0D);
    rt.pc.direct_console_output(0x0A);
    report_line_end(rt);
}

void write_hex(Runtime& rt, uint16_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        rt.pc.direct_console_output(uint8_t(digits[(value >> shift) & 0xF]));
}

void write_report(Runtime& rt, uint16_t code) {
    write_line_end(rt);
    write_text(rt, failure_text(code));
    write_text(rt, find_message(MessageId::in_text));
    write_text(rt, find_message(MessageId::module_text));
    write_text(rt, module_name);
    write_text(rt, find_message(MessageId::at_address));
    write_hex(rt, rt.failure.location.segment);
    rt.pc.direct_console_output(':');
    write_hex(rt, rt.failure.location.offset);
    write_line_end(rt);
}

constexpr uint16_t pause_passes = 200;
constexpr uint16_t pause_counts = 1000;

// A refusal, or a memory failure around a hand-off: the text alone, and the
// end at once with the screen left as it is. Only the cursor, which the
// console hides while it holds the screen, gets its start-up shape back, so
// that DOS's prompt is not left without one.
[[noreturn]] void refuse(Runtime& rt, uint16_t code) {
    rt.pc.direct_console_output(0x0D);
    rt.pc.direct_console_output(0x0A);
    write_text(rt, failure_text(code));
    rt.pc.direct_console_output(0x0D);
    rt.pc.direct_console_output(0x0A);
    if (rt.console.in_use) set_cursor_shape(rt, rt.console.found_shape);
    give_machine_back(rt);
    rt.pc.terminate(exit_status(code));
    __builtin_unreachable();  // the call through the interface loses its noreturn
}

}  // namespace

void raise_error(Runtime& rt, uint16_t code) {
    // A second failure while an ending is already under way (its report could
    // not be written, say) must not start another report: end at once.
    if (rt.failure.code != 0) {
        give_machine_back(rt);
        rt.pc.terminate(exit_status(rt.failure.code));
    }
    rt.failure.code = code;
    if (code >= refusal_codes) refuse(rt, code);

    rt.failure.location = rt.pc.code_location(rt.failure.call_site);
    release_all_results(rt);
    write_report(rt, code);
    finish(rt);
}

// Only after a report with a location or the break report, and only when a
// person is there to read it.
void exit_pause(Runtime& rt) {
    uint16_t code = rt.failure.code;
    if (code == 0 || code >= refusal_codes) return;
    if (rt.stdout_redirected || rt.stdin_redirected) return;
    write_line_end(rt);
    write_text(rt, find_message(MessageId::hit_any_key));
    // A short wait, so that a key already on its way does not end the pause.
    for (uint16_t pass = 0; pass < pause_passes; ++pass) {
        volatile uint16_t count = 0;
        while (count < pause_counts) count = uint16_t(count + 1);
    }
    read_pause_key(rt);
    write_line_end(rt);
}

void break_end(Runtime& rt) {
    drop_pending_break(rt);
    // DOS's own flush hangs on some versions when standard input is a file, so
    // the BIOS buffer is emptied directly then.
    if (rt.stdin_redirected)
        discard_keys(rt);
    else
        rt.pc.flush_keyboard();
    rt.failure.code = break_code;
    write_text(rt, find_message(MessageId::break_text));
    finish(rt);
}

uint8_t exit_status(uint16_t failure_code) {
    if (failure_code == 0) return 0;
    if (failure_code <= 0xFF) return uint8_t(failure_code);
    if (failure_code == break_code) return 1;
    return 255;
}

}  // namespace corvane
