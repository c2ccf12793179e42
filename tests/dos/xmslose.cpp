// XMSLOSE.COM: frees every extended memory block it can, whoever holds it
// (handles 1 to 255, as DOSBox's driver numbers them), so that a program
// swapped out meanwhile finds its copy lost.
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
    uint16_t ax = 0x4300;  // INT 2Fh AX=4300h: an XMS driver answers AL = 80h
    asm volatile("int $0x2F" : "+a"(ax));
    if (uint8_t(ax) != 0x80) finish(1);
    FarEntry entry{};
    uint16_t segment = 0;
    ax = 0x4310;  // its entry point in ES:BX
    asm volatile("push %%es\n\tint $0x2F\n\tmov %%es, %1\n\tpop %%es"
                 : "+a"(ax), "=r"(segment), "=b"(entry.offset));
    entry.segment = segment;
    for (uint16_t handle = 1; handle < 256; ++handle) {
        uint16_t result = 0x0A00;  // XMS 0Ah: free an extended memory block
        uint16_t dx = handle;
        asm volatile("lcallw *%2" : "+a"(result), "+d"(dx) : "m"(entry) : "bx", "memory");
    }
    finish(0);
}
