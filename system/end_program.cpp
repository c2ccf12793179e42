// The end of the program: end_program, and the ending steps that every ending
// shares (the exit pause after a failure or a break, the screen, the vectors,
// Ctrl-Break checking, and the exit status).
#include "console/screen.h"
#include "system/failure.h"
#include "system/machine.h"
#include "system/messages.h"
#include "system/program.h"
#include "system/runtime.h"

namespace corvane {

namespace {

constexpr uint16_t pic_mask_port = 0x21;
constexpr uint8_t irq0_bit = 0x01;
constexpr uint16_t pause_passes = 200;
constexpr uint16_t pause_counts = 1000;

void write_line_end(Runtime& rt) {
    rt.pc.direct_console_output(0x0D);
    rt.pc.direct_console_output(0x0A);
    report_line_end(rt);
}

// Only after a report with a location or the break report, and only when a
// person is there to read it.
void exit_pause(Runtime& rt) {
    uint16_t code = rt.failure.code;
    if (code == 0 || code >= refusal_codes) return;
    if (rt.stdout_redirected || rt.stdin_redirected) return;
    write_line_end(rt);
    for (const char* text = find_message(hit_any_key); *text != 0; ++text)
        rt.pc.direct_console_output(uint8_t(*text));
    // A short wait, so that a key already on its way does not end the pause.
    for (uint16_t pass = 0; pass < pause_passes; ++pass) {
        volatile uint16_t count = 0;
        while (count < pause_counts) count = uint16_t(count + 1);
    }
    rt.pc.flush_and_read_key();
    write_line_end(rt);
}

uint32_t far_dword(Pc& pc, uint16_t segment, uint16_t offset) {
    return uint32_t(pc.peek16(segment, offset)) |
           (uint32_t(pc.peek16(segment, uint16_t(offset + 2))) << 16);
}

// The keyboard and timer vectors parked in EFh, F0h and 0000:0512h.
void unpark_timer_vectors(Runtime& rt) {
    Machine& m = rt.machine;
    Pc& pc = rt.pc;
    uint8_t mask = pc.in(pic_mask_port);
    pc.out(pic_mask_port, uint8_t(mask | irq0_bit));
    pc.disable_interrupts();
    uint32_t tick = far_dword(pc, 0, 0x0512);
    pc.set_vector(0x1C, FarPtr{uint16_t(tick), uint16_t(tick >> 16)});
    pc.set_vector(0x09, pc.get_vector(0xEF));
    pc.set_vector(0xEF, m.kept_ef);
    pc.set_vector(0xF0, m.kept_f0);
    pc.enable_interrupts();
    // The timer runs again, unless it was already masked before.
    pc.out(pic_mask_port, uint8_t((pc.in(pic_mask_port) & ~irq0_bit) | (mask & irq0_bit)));
    m.holds_timer_copies = false;
}

}  // namespace

void give_machine_back(Runtime& rt) {
    Machine& m = rt.machine;
    Pc& pc = rt.pc;
    if (m.holds_timer_copies) unpark_timer_vectors(rt);
    if (m.holds_break_checking) {
        pc.set_break_checking(m.break_checking);
        m.holds_break_checking = false;
    }
    if (m.holds_traps) {
        pc.disable_interrupts();
        pc.set_vector(0x00, m.kept_00);
        pc.set_vector(0x04, m.kept_04);
        pc.set_vector(0x24, m.kept_24);
        pc.enable_interrupts();
        m.holds_traps = false;
    }
    if (m.holds_floating_point) restore_floating_point_vectors(rt);
    pc.set_vector(0x00, m.start_vector_00);
}

void finish(Runtime& rt) {
    // Corvane opens no files, so there are none to close.
    exit_pause(rt);
    restore_screen(rt);
    give_machine_back(rt);
    rt.pc.terminate(exit_status(rt.failure.code));
    __builtin_unreachable();  // the call through the interface loses its noreturn
}

void end_program(Runtime& rt) {
    rt.failure.code = 0;
    finish(rt);
}

}  // namespace corvane
