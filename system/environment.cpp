// Looking things up in the program's environment block.
#include "system/environment.h"

#include "system/runtime.h"

namespace corvane {

namespace {

// DOS keeps the block below 32 KB; a block that is not closed properly ends
// the walk there rather than running through memory.
constexpr uint16_t environment_limit = 0x8000;

}  // namespace

uint16_t find_in_environment(Runtime& rt, const char* prefix) {
    Pc& pc = rt.pc;
    uint16_t segment = rt.machine.environment_segment;
    uint16_t at = 0;
    while (at < environment_limit && pc.peek(segment, at) != 0) {
        uint16_t i = 0;
        while (prefix[i] != 0 && pc.peek(segment, uint16_t(at + i)) == uint8_t(prefix[i])) ++i;
        if (prefix[i] == 0) return uint16_t(at + i);
        while (at < environment_limit && pc.peek(segment, at) != 0) ++at;
        ++at;  // the string's NUL
    }
    return not_in_environment;
}

uint16_t copy_from_environment(Runtime& rt, uint16_t offset, uint8_t* buffer, uint16_t capacity) {
    uint16_t segment = rt.machine.environment_segment;
    uint16_t length = 0;
    while (length < capacity && offset < environment_limit) {
        uint8_t byte = rt.pc.peek(segment, offset);
        if (byte == 0) break;
        buffer[length++] = byte;
        ++offset;
    }
    return length;
}

}  // namespace corvane
