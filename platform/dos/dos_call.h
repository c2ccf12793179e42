// The program's one way into DOS (dos_call.S), with the checkpoint that the
// critical-error stub returns to.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane::dos {

// The registers of a DOS call (dos_call.S) or a BIOS call (bios_call.h).
struct Registers {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    uint16_t si = 0;
    uint16_t di = 0;
    uint16_t es = 0;
    uint16_t ds = 0;
    uint16_t carry = 0;  // out: 1 when DOS reported an error (AX holds it)
    uint16_t flags = 0;  // out: the flags a BIOS call returned
};
// dos_call.S reads and writes the fields at these offsets.
static_assert(offsetof(Registers, es) == 12 && offsetof(Registers, carry) == 16);

// The program's own segment: CS = DS = ES = SS in a .COM.
inline uint16_t own_segment() {
    uint16_t segment = 0;
    asm("mov %%cs, %0" : "=r"(segment));
    return segment;
}

// A near pointer of the program as the 16-bit offset DOS and the BIOS take.
inline uint16_t offset_of(const void* pointer) { return uint16_t(uintptr_t(pointer)); }

// The byte at offset in the program's segment. The compiler is not told the
// address, which it would otherwise take for a null pointer plus an offset.
inline uint8_t* near_pointer(uint16_t offset) {
    uintptr_t address = offset;
    asm("" : "+r"(address));
    return reinterpret_cast<uint8_t*>(address);
}

// The one register block of every DOS and BIOS call the program makes
// (dos_services.cpp). A fixed place costs far less code than one on the
// stack (an absolute address needs no 67h prefix and no frame), and the calls
// never overlap: the critical-error handler's own calls run while the
// abandoned DOS call waits only to be failed, which writes its answer here
// last, and every other handler ends the program.
extern Registers call_registers;

// The pointer goes in EAX whatever the compiler's default for arguments.
extern "C" [[gnu::regparm(1)]] void dos_call(Registers* registers);

// Registers with ES and DS set to the program's segment, AX as given.
inline Registers dos_registers(uint16_t ax) {
    Registers r;
    r.ax = ax;
    r.es = own_segment();
    r.ds = r.es;
    return r;
}

inline Registers call_dos(Registers r) {
    dos_call(&r);
    return r;
}

}  // namespace corvane::dos
