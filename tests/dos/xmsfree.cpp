// XMSFREE.COM FILE: writes what the XMS driver has free to FILE, two words:
// the largest free block and the total free, in kilobytes (FFFFh FFFFh
// without a driver).
#include <cstdint>

#include "tests/dos/tool_file.h"

using namespace corvane::dos::tool;

namespace {

struct FarEntry {
    uint16_t offset;
    uint16_t segment;
};

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    uint16_t free[2] = {0xFFFF, 0xFFFF};
    uint16_t ax = 0x4300;  // INT 2Fh AX=4300h: an XMS driver answers AL = 80h
    asm volatile("int $0x2F" : "+a"(ax));
    if (uint8_t(ax) == 0x80) {
        FarEntry entry{};
        uint16_t segment = 0;
        ax = 0x4310;  // its entry point in ES:BX
        asm volatile("push %%es\n\tint $0x2F\n\tmov %%es, %1\n\tpop %%es"
                     : "+a"(ax), "=r"(segment), "=b"(entry.offset));
        entry.segment = segment;
        uint16_t largest = 0x0800;  // XMS 08h: query free extended memory
        uint16_t total = 0;
        asm volatile("lcallw *%2" : "+a"(largest), "=d"(total) : "m"(entry) : "bx", "memory");
        free[0] = largest;
        free[1] = total;
    }
    const uint16_t handle = create_file_named_by_tail();
    close_and_finish(handle, write_near(handle, free, sizeof free));
}
