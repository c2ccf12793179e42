// Far memory through FS, the program image as DOS loaded it, the ports and
// the interrupt flag.
#include "platform/dos/dos_call.h"
#include "platform/dos/dos_pc.h"

extern "C" char __fixed_end[];  // com.ld: the end of the fixed data
// program_stack.S
extern "C" [[noreturn]] void dos_continue_on_stack(uint16_t stack_top, void (*next)(void*),
                                                   void* argument);

namespace corvane::dos {

uint8_t DosPc::peek(uint16_t segment, uint16_t offset) {
    uint8_t value = 0;
    asm volatile("mov %w1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return value;
}

void DosPc::poke(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("mov %w0, %%fs\n\tmovb %2, %%fs:(%1)"
                 :
                 : "r"(segment), "b"(offset), "q"(value)
                 : "memory");
}

// A word in one access; every word the program reads or writes lies within
// its segment (none at offset FFFFh).
uint16_t DosPc::peek16(uint16_t segment, uint16_t offset) {
    uint16_t value = 0;
    asm volatile("mov %w1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(value)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return value;
}

void DosPc::poke16(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("mov %w0, %%fs\n\tmovw %2, %%fs:(%1)"
                 :
                 : "r"(segment), "b"(offset), "r"(value)
                 : "memory");
}

void DosPc::copy_to_far(uint16_t segment, uint16_t offset, const uint8_t* source, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) poke(segment, uint16_t(offset + i), source[i]);
}

uint8_t* DosPc::near(uint16_t offset) { return near_pointer(offset); }

// A .COM is one segment: the PSP, the code and the data all start at CS.
uint16_t DosPc::psp_segment() { return own_segment(); }
uint16_t DosPc::data_segment() { return own_segment(); }
uint16_t DosPc::fixed_data_bytes() { return offset_of(__fixed_end); }

// In the transient part's memory, behind its code (corvane.ld): given back
// for the command, never zeroed (the line input sets what it reads).
[[gnu::section(".before_command_bss")]] uint8_t line_buffers[PcInterface::line_storage_bytes];

uint8_t* DosPc::line_storage() { return line_buffers; }

void DosPc::continue_on_stack(uint16_t stack_top, void (*next)(void*), void* argument) {
    dos_continue_on_stack(stack_top, next, argument);
}

FarPtr DosPc::code_location(const void* return_address) {
    return FarPtr{offset_of(return_address), own_segment()};
}

uint8_t DosPc::in(uint16_t port) {
    uint8_t value = 0;
    asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void DosPc::out(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

void DosPc::disable_interrupts() { asm volatile("cli" ::: "memory"); }
void DosPc::enable_interrupts() { asm volatile("sti" ::: "memory"); }

}  // namespace corvane::dos
