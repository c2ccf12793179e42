// XMSFREE.COM FILE: writes what the XMS driver has free to FILE, two words:
// the largest free block and the total free, in kilobytes (FFFFh FFFFh
// without a driver).
#include <cstdint>

#include "tests/dos/tool_file.h"
#include "tests/dos/xms_driver.h"

using namespace corvane::dos::tool;

extern "C" [[noreturn]] void dos_main() {
    uint16_t free[2] = {0xFFFF, 0xFFFF};
    const XmsDriver driver = find_xms_driver();
    if (driver.segment != 0) {
        uint16_t total = 0;
        free[0] = call_xms(driver, 0x08, total);  // query free extended memory
        free[1] = total;
    }
    const uint16_t handle = create_file_named_by_tail();
    close_and_finish(handle, write_near(handle, free, sizeof free));
}
