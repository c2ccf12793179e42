// PACKCHK.COM: a program packed as CORVANE.COM is, with a table made to give
// the unpacker every kind of step: literals, a match 8 KB long, a run of
// zeros, matches from 20 KB back. Ends with status 0 when the table it finds
// in memory has the checksum that the compiler worked out, 1 otherwise.
#include <cstdint>

#include "platform/dos/dos_call.h"

using namespace corvane::dos;

namespace {

constexpr uint16_t table_bytes = 22528;

struct Table {
    uint8_t bytes[table_bytes] = {};
    constexpr Table() {
        uint32_t state = 12345;
        for (uint16_t i = 0; i < 8192; ++i) {
            state = state * 1103515245u + 12345u;
            bytes[i] = uint8_t(state >> 16);
        }
        for (uint16_t i = 8192; i < 16384; ++i) bytes[i] = bytes[i - 8192];
        for (uint16_t i = 20480; i < table_bytes; ++i) bytes[i] = bytes[i - 20480];
        for (uint16_t i = 20480 + 100; i < table_bytes; i += 97) bytes[i] ^= 0x5A;
    }
};

constexpr uint16_t checksum(const uint8_t* bytes, uint16_t count) {
    uint16_t low = 0, high = 0;
    for (uint16_t i = 0; i < count; ++i) {
        low = uint16_t((low + bytes[i]) % 255);
        high = uint16_t((high + low) % 255);
    }
    return uint16_t(high << 8 | low);
}

constexpr Table table;
constexpr uint16_t expected = checksum(table.bytes, table_bytes);

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    // Read through a pointer the compiler cannot see through, so the sum is
    // taken over the bytes in memory.
    const uint8_t* bytes = table.bytes;
    asm("" : "+r"(bytes));
    const bool intact = checksum(bytes, table_bytes) == expected;
    call_dos(dos_registers(intact ? 0x4C00 : 0x4C01));  // INT 21h function 4Ch
    __builtin_unreachable();
}
