// What the small DOS tools share: their end with a status, reading far
// memory, and the file they write, named by the first word of their command
// tail.
#pragma once

#include <cstdint>

#include "platform/dos/dos_call.h"

namespace corvane::dos::tool {

[[noreturn]] inline void finish(uint8_t status) {
    call_dos(dos_registers(uint16_t(0x4C00 | status)));  // INT 21h function 4Ch
    __builtin_unreachable();
}

inline uint8_t far_byte(uint16_t segment, uint16_t offset) {
    uint8_t value = 0;
    asm volatile("mov %w1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return value;
}

inline uint16_t far_word(uint16_t segment, uint16_t offset) {
    return uint16_t(far_byte(segment, offset) | far_byte(segment, uint16_t(offset + 1)) << 8);
}

// Where the BIOS keyboard buffer's first waiting keystroke lies (an offset
// in the BIOS data area) and how many bytes wait, two a keystroke: from its
// head and tail, and its start and end (40:1A, 40:1C, 40:80, 40:82).
struct WaitingKeys {
    uint16_t head;
    uint16_t bytes;
};

inline WaitingKeys waiting_keys() {
    const uint16_t head = far_word(0x40, 0x1A);
    const uint16_t tail = far_word(0x40, 0x1C);
    const uint16_t start = far_word(0x40, 0x80);
    const uint16_t end = far_word(0x40, 0x82);
    return WaitingKeys{
        head, tail >= head ? uint16_t(tail - head) : uint16_t(end - start - (head - tail))};
}

// INT 21h function 3Ch: creates the file named (NUL-terminated) at name; the
// tool ends with status 3 when DOS refuses.
inline uint16_t create_file(const char* name) {
    Registers create = dos_registers(0x3C00);
    create.dx = offset_of(name);
    dos_call(&create);
    if (create.carry) finish(3);
    return create.ax;
}

// The file named by the first word of the command tail; the tool ends with
// status 2 when the tail holds none.
inline uint16_t create_file_named_by_tail() {
    uint8_t* tail = near_pointer(0x81);
    const uint8_t length = *near_pointer(0x80);
    uint8_t start = 0;
    while (start < length && tail[start] == ' ') ++start;
    uint8_t end = start;
    while (end < length && tail[end] != ' ' && tail[end] != '\r') ++end;
    if (end == start) finish(2);
    tail[end] = 0;
    return create_file(reinterpret_cast<const char*>(tail + start));
}

// INT 21h function 40h from segment:offset; true when every byte went.
inline bool write_far(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count) {
    Registers write = dos_registers(0x4000);
    write.bx = handle;
    write.cx = count;
    write.dx = offset;
    write.ds = segment;
    dos_call(&write);
    return !write.carry && write.ax == count;
}

inline bool write_near(uint16_t handle, const void* data, uint16_t count) {
    return write_far(handle, own_segment(), offset_of(data), count);
}

// INT 21h function 3Eh, then the end: status 4 when a write failed.
[[noreturn]] inline void close_and_finish(uint16_t handle, bool written) {
    Registers close = dos_registers(0x3E00);
    close.bx = handle;
    dos_call(&close);
    finish(written ? 0 : 4);
}

}  // namespace corvane::dos::tool
