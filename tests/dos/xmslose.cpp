// XMSLOSE.COM: frees every extended memory block it can, whoever holds it
// (handles 1 to 255, as DOSBox's driver numbers them), so that a program
// swapped out meanwhile finds its copy lost. XMSLOSE.COM EAT: takes the
// largest free block instead and keeps it after its end (a driver's blocks
// outlive their program), so that the next program finds none. XMSLOSE.COM
// FIRST or REST: turns the word at offset 10h or 1000h of every block it
// can reach to its complement, spoiling a copy kept there (a swapped-out
// program's first bytes, or what lies behind them).
#include <cstdint>

#include "tests/dos/tool_file.h"
#include "tests/dos/xms_driver.h"

using namespace corvane::dos;
using namespace corvane::dos::tool;

namespace {

// XMS 0Bh's description of a move (handle 0: conventional memory, the
// offset as segment:offset).
struct Move {
    uint32_t length;
    uint16_t source_handle;
    uint32_t source_offset;
    uint16_t target_handle;
    uint32_t target_offset;
} __attribute__((packed));

bool move(const XmsDriver& driver, const Move& description) {
    uint16_t ax = 0x0B00;
    asm volatile("lcallw *%1" : "+a"(ax) : "m"(driver), "S"(&description) : "bx", "dx", "memory");
    return ax == 1;
}

void spoil(const XmsDriver& driver, uint16_t handle, uint16_t offset) {
    uint16_t word = 0;
    const uint32_t here = uint32_t(own_segment()) << 16 | offset_of(&word);
    if (!move(driver, Move{2, handle, offset, 0, here})) return;
    word = uint16_t(~word);
    move(driver, Move{2, 0, here, handle, offset});
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    const XmsDriver driver = find_xms_driver();
    if (driver.segment == 0) finish(1);
    const uint8_t option = far_byte(own_segment(), 0x82);
    if (option == 'E') {
        uint16_t total = 0;
        uint16_t largest = call_xms(driver, 0x08, total);  // query free extended memory
        call_xms(driver, 0x09, largest);                   // allocate an extended memory block
        finish(0);
    }
    for (uint16_t handle = 1; handle < 256; ++handle) {
        if (option == 'F' || option == 'R') {
            spoil(driver, handle, option == 'F' ? 0x10 : 0x1000);
            continue;
        }
        uint16_t dx = handle;
        call_xms(driver, 0x0A, dx);  // free an extended memory block
    }
    finish(0);
}
