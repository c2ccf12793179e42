// KEYCOUNT.COM: ends with the number of keystrokes waiting in the BIOS
// keyboard buffer as its status, leaving them there.
#include <cstdint>

#include "tests/dos/tool_file.h"

using namespace corvane::dos::tool;

extern "C" [[noreturn]] void dos_main() {
    // The buffer's head and tail, and its start and end, as offsets in the
    // BIOS data area (40:1A, 40:1C, 40:80, 40:82); each keystroke is a word.
    const uint16_t head = far_word(0x40, 0x1A);
    const uint16_t tail = far_word(0x40, 0x1C);
    const uint16_t start = far_word(0x40, 0x80);
    const uint16_t end = far_word(0x40, 0x82);
    const uint16_t bytes =
        tail >= head ? uint16_t(tail - head) : uint16_t(end - start - (head - tail));
    finish(uint8_t(bytes / 2));
}
