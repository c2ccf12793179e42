// The XMS driver for the test tools: INT 2Fh AX=4300h/4310h and far calls
// to its entry point.
#pragma once

#include <cstdint>

namespace corvane::dos::tool {

struct XmsDriver {
    uint16_t offset = 0;
    uint16_t segment = 0;  // 0: no driver
};

inline XmsDriver find_xms_driver() {
    XmsDriver driver;
    uint16_t ax = 0x4300;  // an XMS driver answers AL = 80h
    asm volatile("int $0x2F" : "+a"(ax));
    if (uint8_t(ax) != 0x80) return driver;
    uint16_t segment = 0;
    ax = 0x4310;  // its entry point in ES:BX
    asm volatile("push %%es\n\tint $0x2F\n\tmov %%es, %1\n\tpop %%es"
                 : "+a"(ax), "=r"(segment), "=b"(driver.offset));
    driver.segment = segment;
    return driver;
}

// XMS function AH with DX; AX back, and DX in dx.
inline uint16_t call_xms(const XmsDriver& driver, uint8_t function, uint16_t& dx) {
    uint16_t ax = uint16_t(function << 8);
    asm volatile("lcallw *%2" : "+a"(ax), "+d"(dx) : "m"(driver) : "bx", "memory");
    return ax;
}

}  // namespace corvane::dos::tool
