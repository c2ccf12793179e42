// DOS's console driver meeting Ctrl-Break, as MS-DOS's does: the BIOS's
// keyboard interrupt calls INT 1Bh, where the driver holds a 03h back for its
// next read. The held character is what DOS's break check finds at its next
// console call (a batch file's next line breaks off), and only a console read
// or a flush takes it away. The Ctrl-Break keystroke itself, 0000h, is no
// character to the driver, which reads past it.
#include "platform/emulated/pc_state.h"

namespace corvane::emulated {

namespace {
constexpr uint8_t ctrl_c = 0x03;
}

void EmulatedPc::State::break_key() {
    if (vector(0x1B) == console_break_handler) console_held = ctrl_c;
}

uint8_t EmulatedPc::State::console_read_key() {
    for (;;) {
        if (console_held != 0) {
            const uint8_t held = console_held;
            console_held = 0;
            return held;
        }
        const uint16_t keystroke = read_key(false);
        if (keystroke != 0x0000) return uint8_t(keystroke);
    }
}

// MS-DOS's driver holding its 03h, or the BIOS's break flag, which FreeDOS
// reads as a break still to be handled.
bool EmulatedPc::State::break_pending() {
    return console_held != 0 || (bios(bda::break_flag) & 0x80) != 0;
}

bool EmulatedPc::dos_break_pending() const { return state_->break_pending(); }

}  // namespace corvane::emulated
