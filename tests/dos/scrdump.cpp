// SCRDUMP.COM FILE: writes the active text page of 80 columns (characters and
// attributes, from B800h, or B000h in mode 7) to FILE: 4,000 bytes for 25
// rows, more where the BIOS data area gives 43 or 50 rows. Then four bytes of
// the BIOS data area: the cursor's column and row on that page (from 0), and
// the cursor shape's end and start scan lines.
#include <cstdint>

#include "tests/dos/tool_file.h"

using namespace corvane::dos::tool;

namespace {

uint16_t bios_data_word(uint16_t offset) { return far_word(0x40, offset); }

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    const uint16_t handle = create_file_named_by_tail();
    const bool monochrome = (bios_data_word(0x49) & 0xFF) == 7;
    const uint8_t rows = uint8_t((bios_data_word(0x84) & 0xFF) + 1);
    const uint16_t count = uint16_t(160 * (rows == 43 || rows == 50 ? rows : 25));
    const uint8_t page = uint8_t(bios_data_word(0x62));
    const uint16_t cursor[2] = {bios_data_word(uint16_t(0x50 + 2 * page)), bios_data_word(0x60)};
    // The active page from the offset the BIOS data area gives it.
    const bool written =
        write_far(handle, monochrome ? 0xB000 : 0xB800, bios_data_word(0x4E), count) &&
        write_near(handle, cursor, sizeof cursor);
    close_and_finish(handle, written);
}
