// XMSLOSE.COM: frees every extended memory block it can, whoever holds it
// (handles 1 to 255, as DOSBox's driver numbers them), so that a program
// swapped out meanwhile finds its copy lost. XMSLOSE.COM EAT: takes the
// largest free block instead and keeps it after its end (a driver's blocks
// outlive their program), so that the next program finds none.
#include <cstdint>

#include "tests/dos/tool_file.h"
#include "tests/dos/xms_driver.h"

using namespace corvane::dos;
using namespace corvane::dos::tool;

extern "C" [[noreturn]] void dos_main() {
    const XmsDriver driver = find_xms_driver();
    if (driver.segment == 0) finish(1);
    if (far_byte(own_segment(), 0x80) != 0) {
        uint16_t total = 0;
        uint16_t largest = call_xms(driver, 0x08, total);  // query free extended memory
        call_xms(driver, 0x09, largest);                   // allocate an extended memory block
        finish(0);
    }
    for (uint16_t handle = 1; handle < 256; ++handle) {
        uint16_t dx = handle;
        call_xms(driver, 0x0A, dx);  // free an extended memory block
    }
    finish(0);
}
