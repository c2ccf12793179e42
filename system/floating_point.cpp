// The floating-point support's share of the machine: the NO87 notice, the
// coprocessor check and the vectors 34h to 3Dh (and the NMI vector 02h when
// a coprocessor is in use). The dialogue computes nothing with it; the
// vectors are held so that a stray floating-point interrupt ends in the
// program's own handler.
#include "system/floating_point.h"

#include "system/environment.h"
#include "system/runtime.h"

namespace corvane {

namespace {

constexpr uint8_t first_vector = 0x34;
constexpr uint8_t kept_vectors = 11;  // 34h to 3Eh
constexpr uint8_t set_vectors = 10;   // 34h to 3Dh
constexpr uint8_t nmi_vector = 0x02;
constexpr uint16_t coprocessor_bit = 0x0002;  // INT 11h, AX bit 1

// A non-blank NO87 value goes to standard output, from its first non-blank
// byte, followed by CR LF.
void write_no87_notice(Runtime& rt, uint16_t value) {
    Pc& pc = rt.pc;
    uint16_t segment = rt.machine.environment_segment;
    while (pc.peek(segment, value) == ' ') ++value;
    if (pc.peek(segment, value) == 0) return;
    uint8_t chunk[64];
    for (;;) {
        uint16_t length = copy_from_environment(rt, value, chunk, sizeof chunk);
        if (length == 0) break;
        pc.write_handle(1, chunk, length);
        value = uint16_t(value + length);
    }
    const uint8_t line_end[2] = {0x0D, 0x0A};
    pc.write_handle(1, line_end, 2);
}

}  // namespace

void set_up_floating_point(Runtime& rt) {
    Machine& m = rt.machine;
    Pc& pc = rt.pc;
    uint16_t no87 = find_in_environment(rt, "NO87=");
    m.no87 = no87 != not_in_environment;
    if (m.no87) write_no87_notice(rt, no87);
    m.coprocessor = !m.no87 && (pc.equipment() & coprocessor_bit) != 0;

    FarPtr entry = pc.handler_entry(Handler::FloatingPoint);
    for (uint8_t i = 0; i < kept_vectors; ++i)
        m.kept_fp[i] = pc.get_vector(uint8_t(first_vector + i));
    for (uint8_t i = 0; i < set_vectors; ++i) pc.set_vector(uint8_t(first_vector + i), entry);
    if (m.coprocessor) {
        m.kept_02 = pc.get_vector(nmi_vector);
        pc.set_vector(nmi_vector, entry);
    }
    m.holds_floating_point = true;
}

void restore_floating_point_vectors(Runtime& rt) {
    Machine& m = rt.machine;
    Pc& pc = rt.pc;
    for (uint8_t i = 0; i < kept_vectors; ++i)
        pc.set_vector(uint8_t(first_vector + i), m.kept_fp[i]);
    if (m.coprocessor) pc.set_vector(nmi_vector, m.kept_02);
    m.holds_floating_point = false;
}

}  // namespace corvane
