// Taking the machine and giving it back: the pieces that start-up, each
// hand-off and the end share, so that each exchange is made one way only.
#include "system/machine.h"

#include "system/floating_point.h"
#include "system/memory_map.h"
#include "system/parked_vectors.h"
#include "system/runtime.h"

namespace corvane {

namespace {

// The BIOS sets bit 7 of its break flag on every Ctrl-Break.
constexpr uint8_t break_pressed = 0x80;

}  // namespace

void take_traps(Runtime& rt) {
    Pc& pc = rt.pc;
    Machine& m = rt.machine;
    pc.disable_interrupts();
    m.kept_00 = pc.get_vector(0x00);
    m.kept_04 = pc.get_vector(0x04);
    m.kept_24 = pc.get_vector(0x24);
    m.kept_23 = pc.get_vector(0x23);
    m.kept_1b = pc.get_vector(0x1B);
    pc.set_vector(0x00, pc.handler_entry(Handler::DivideError));
    pc.set_vector(0x04, pc.handler_entry(Handler::Overflow));
    pc.set_vector(0x24, pc.handler_entry(Handler::CriticalError));
    pc.set_vector(0x23, pc.handler_entry(Handler::Break));
    pc.set_vector(0x1B, pc.handler_entry(Handler::BreakKey));
    pc.enable_interrupts();
    m.holds_traps = true;
}

void give_traps_back(Runtime& rt) {
    Pc& pc = rt.pc;
    Machine& m = rt.machine;
    pc.disable_interrupts();
    pc.set_vector(0x00, m.kept_00);
    pc.set_vector(0x04, m.kept_04);
    pc.set_vector(0x24, m.kept_24);
    pc.set_vector(0x23, m.kept_23);
    pc.set_vector(0x1B, m.kept_1b);
    pc.enable_interrupts();
    m.holds_traps = false;
}

uint8_t read_pause_key(Runtime& rt) {
    Pc& pc = rt.pc;
    Machine& m = rt.machine;
    if (!m.holds_traps) return pc.flush_and_read_key();
    pc.disable_interrupts();
    pc.set_vector(0x1B, m.kept_1b);
    pc.enable_interrupts();
    const uint8_t key = pc.flush_and_read_key();
    pc.disable_interrupts();
    pc.set_vector(0x1B, pc.handler_entry(Handler::BreakKey));
    pc.enable_interrupts();
    return key;
}

void set_vector_00(Runtime& rt, FarPtr handler) {
    rt.pc.disable_interrupts();
    rt.pc.set_vector(0x00, handler);
    rt.pc.enable_interrupts();
}

void take_break_checking(Runtime& rt) {
    rt.machine.break_checking = rt.pc.get_break_checking();
    rt.pc.set_break_checking(0);
    rt.machine.holds_break_checking = true;
}

void drop_pending_break(Runtime& rt) {
    Pc& pc = rt.pc;
    pc.poke(bios_data::segment, bios_data::break_flag,
            uint8_t(pc.peek(bios_data::segment, bios_data::break_flag) & ~break_pressed));
}

void give_break_checking_back(Runtime& rt) {
    drop_pending_break(rt);
    rt.pc.set_break_checking(rt.machine.break_checking);
    rt.machine.holds_break_checking = false;
}

void give_machine_back(Runtime& rt) {
    Machine& m = rt.machine;
    if (m.holds_timer_copies) unpark_at_end(rt);
    if (m.holds_break_checking) give_break_checking_back(rt);
    if (m.holds_traps) give_traps_back(rt);
    if (m.holds_floating_point) restore_floating_point_vectors(rt);
    set_vector_00(rt, m.start_vector_00);
}

}  // namespace corvane
