// The keyboard BIOS services, INT 16h, and the equipment service, INT 11h.
#include "platform/dos/bios_call.h"
#include "platform/dos/dos_pc.h"

namespace corvane::dos {

namespace {

constexpr Registers& r = call_registers;

[[gnu::noinline]] uint16_t keyboard(uint16_t ax) {
    r.ax = ax;
    bios_call<0x16>(r);
    return r.ax;
}

bool waiting(uint16_t function, uint16_t& keystroke) {
    keyboard(function);
    if (r.flags & zero_flag) return false;
    keystroke = r.ax;
    return true;
}

}  // namespace

// INT 16h function 01h: check for keystroke (ZF clear: AX holds it)
bool DosPc::keystroke_waiting(uint16_t& keystroke) { return waiting(0x0100, keystroke); }

// INT 16h function 00h: read keystroke
uint16_t DosPc::read_keystroke() { return keyboard(0x0000); }

// INT 16h function 11h: check for enhanced keystroke
bool DosPc::enhanced_keystroke_waiting(uint16_t& keystroke) { return waiting(0x1100, keystroke); }

// INT 16h function 10h: read enhanced keystroke
uint16_t DosPc::read_enhanced_keystroke() { return keyboard(0x1000); }

// INT 11h: get equipment list
uint16_t DosPc::equipment() {
    bios_call<0x11>(r);
    return r.ax;
}

}  // namespace corvane::dos
