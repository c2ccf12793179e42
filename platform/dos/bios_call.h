// A BIOS software interrupt with the registers the program's BIOS services
// use. EBP, DS and ES are kept, since some video BIOS functions change them;
// the high half of ESP and the direction flag are put back to what the
// compiled code takes for granted. The pushes carry explicit sizes: in
// code16gcc a bare push is 32 bits wide.
#pragma once

#include <cstdint>

#include "platform/dos/dos_call.h"

namespace corvane::dos {

inline constexpr uint16_t zero_flag = 0x0040;

template <uint8_t Vector>
inline void bios_call(Registers& r) {
    asm volatile(
        "pushl %%ebp\n\t"
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "int %[vector]\n\t"
        "movzwl %%sp, %%esp\n\t"
        "pushfw\n\t"
        "popw %%si\n\t"
        "cld\n\t"
        "popw %%es\n\t"
        "popw %%ds\n\t"
        "popl %%ebp"
        : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+D"(r.di), "=S"(r.flags)
        : [vector] "i"(Vector)
        : "cc", "memory");
}

inline uint8_t high(uint16_t word) { return uint8_t(word >> 8); }
inline uint8_t low(uint16_t word) { return uint8_t(word); }
inline uint16_t word(uint8_t high_byte, uint8_t low_byte) {
    return uint16_t(high_byte << 8 | low_byte);
}

}  // namespace corvane::dos
