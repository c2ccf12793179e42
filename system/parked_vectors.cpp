// The keyboard and timer vectors parked in EFh, F0h and 0000:0512h, and every
// exchange of them: at start-up, around each command and at the end.
#include "system/parked_vectors.h"

#include "system/runtime.h"

namespace corvane {

namespace {

constexpr uint16_t pic_mask_port = 0x21;
constexpr uint8_t irq0_bit = 0x01;
constexpr uint16_t parked_tick = 0x0512;  // in segment 0000h: offset, then segment
// The vectors remembered around a command, in Machine::hand_off.
constexpr uint8_t hand_off_vectors[3] = {0x08, 0x1C, 0x09};

FarPtr parked_timer_tick(Pc& pc) {
    return FarPtr{pc.peek16(0x0000, parked_tick), pc.peek16(0x0000, parked_tick + 2)};
}

// EFh and F0h receive the keyboard and timer vectors in force.
void park(Runtime& rt) {
    Pc& pc = rt.pc;
    pc.set_vector(0xEF, pc.get_vector(0x09));
    pc.set_vector(0xF0, pc.get_vector(0x08));
    rt.machine.holds_timer_copies = true;
}

// 1Ch and 09h (and 08h with the timer) from their parked copies; EFh and F0h
// as they were before the program. Inlined, so that in the DOS build the
// hand-off's copy stays in the transient part and only the end's is resident.
[[gnu::always_inline]] inline void unpark(Runtime& rt, bool with_timer) {
    Machine& m = rt.machine;
    Pc& pc = rt.pc;
    pc.set_vector(0x1C, parked_timer_tick(pc));
    pc.set_vector(0x09, pc.get_vector(0xEF));
    if (with_timer) pc.set_vector(0x08, pc.get_vector(0xF0));
    pc.set_vector(0xEF, m.kept_ef);
    pc.set_vector(0xF0, m.kept_f0);
    m.holds_timer_copies = false;
}

}  // namespace

void park_keyboard_and_timer(Runtime& rt) {
    Machine& m = rt.machine;
    Pc& pc = rt.pc;
    pc.disable_interrupts();
    m.kept_ef = pc.get_vector(0xEF);
    m.kept_f0 = pc.get_vector(0xF0);
    park(rt);
    const FarPtr tick = pc.get_vector(0x1C);
    pc.poke16(0x0000, parked_tick, tick.offset);
    pc.poke16(0x0000, parked_tick + 2, tick.segment);
    pc.enable_interrupts();
}

void unpark_for_command(Runtime& rt) {
    Pc& pc = rt.pc;
    pc.disable_interrupts();
    for (int i = 0; i < 3; ++i) rt.machine.hand_off[i] = pc.get_vector(hand_off_vectors[i]);
    unpark(rt, true);
    pc.enable_interrupts();
}

void park_after_command(Runtime& rt) {
    Pc& pc = rt.pc;
    pc.disable_interrupts();
    park(rt);
    for (int i = 0; i < 3; ++i) pc.set_vector(hand_off_vectors[i], rt.machine.hand_off[i]);
    pc.enable_interrupts();
}

void unpark_at_end(Runtime& rt) {
    Pc& pc = rt.pc;
    // The end differs from the hand-off in two ways. It leaves the timer
    // vector 08h as it is: the program never puts a handler of its own there,
    // and every hand-off sets it back to what it held before the command, so
    // it holds the timer handler found at start-up already, and the vector
    // the running timer goes through is not touched once more; only F0h, its
    // copy, gets back what it held before the program. And the timer's
    // interrupt (IRQ 0) is masked at the interrupt controller while 1Ch,
    // which the timer handler calls on every tick, changes for good: no tick
    // reaches a half-set 1Ch, whatever the DOS call that sets a vector does
    // with the interrupt flag.
    const uint8_t mask = pc.in(pic_mask_port);
    pc.out(pic_mask_port, uint8_t(mask | irq0_bit));
    pc.disable_interrupts();
    unpark(rt, false);
    pc.enable_interrupts();
    // The timer runs again, unless it was already masked before.
    pc.out(pic_mask_port, uint8_t((pc.in(pic_mask_port) & ~irq0_bit) | (mask & irq0_bit)));
}

}  // namespace corvane
