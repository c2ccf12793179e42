// MCBWALK.COM FILE: writes DOS's chain of memory control blocks to FILE: a
// word with the walker's own PSP segment, then for every block an 18-byte
// record, the block's segment followed by the 16 bytes of its control block
// (type 'M' or 'Z', owner, size in paragraphs, name at offset 8).
#include <cstdint>

#include "tests/dos/tool_file.h"

using namespace corvane::dos;
using namespace corvane::dos::tool;

namespace {

constexpr uint16_t max_blocks = 128;
constexpr uint16_t record_bytes = 18;

uint8_t records[2 + max_blocks * record_bytes];

void put_word(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    // INT 21h function 52h: the list of lists at ES:BX; the first block's
    // segment is the word before it.
    Registers lists = call_dos(dos_registers(0x5200));
    uint16_t block = far_word(lists.es, uint16_t(lists.bx - 2));
    put_word(records, own_segment());
    uint16_t bytes = 2;
    for (uint16_t n = 0; n < max_blocks; ++n) {
        uint8_t* record = records + bytes;
        put_word(record, block);
        for (uint16_t i = 0; i < 16; ++i) record[2 + i] = far_byte(block, i);
        bytes = uint16_t(bytes + record_bytes);
        const uint8_t type = record[2];
        if (type != 'M') break;
        block = uint16_t(block + 1 + far_word(block, 3));
    }

    // The file is made after the walk, so that nothing of it is in the chain.
    const uint16_t handle = create_file_named_by_tail();
    close_and_finish(handle, write_near(handle, records, bytes));
}
