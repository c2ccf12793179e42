// The set-up step: the stack above the fixed data and the string space
// behind it, within a data area of a given size.
#include "process/set_up.h"

#include <gtest/gtest.h>

#include <optional>

#include "system/memory.h"
#include "system/runtime.h"
#include "tests/bare_pc.h"

namespace corvane::testing {
namespace {

TEST(SetUp, PlacesTheStackAndTheStringSpace) {
    // The fixed data of the bare machine takes 100h bytes.
    struct Case {
        uint16_t data_paragraphs;
        int16_t stack;
        std::optional<uint8_t> status;
        uint16_t start, size;
    } cases[] = {
        {0x1000, 0, std::nullopt, 0x0900, 0xFFFE - 0x0900},
        {0x0100, 0, std::nullopt, 0x0900, 0x0700},
        {0x0100, 0x0400, std::nullopt, 0x0500, 0x0B00},
        {0x0091, 0, std::nullopt, 0x0900, 0x0010},
        {0x0090, 0, 7, 0, 0},    // the stack fits, the string space has no room
        {0x008F, 0, 255, 0, 0},  // the stack does not fit: "Out of stack space"
    };
    for (const Case& c : cases) {
        BarePc pc;
        Runtime rt(pc);
        rt.stdout_redirected = true;
        rt.machine.data_paragraphs = c.data_paragraphs;
        std::optional<uint8_t> status;
        try {
            set_up(rt, 0, c.stack);
        } catch (const Ended& ended) {
            status = ended.status;
        }
        EXPECT_EQ(status, c.status) << std::hex << c.data_paragraphs;
        if (status) continue;
        EXPECT_EQ(rt.strings.start, c.start);
        EXPECT_EQ(rt.strings.size, c.size);
        EXPECT_EQ(rt.strings.base, pc.near(c.start));
    }
    BarePc pc;
    Runtime rt(pc);
    rt.stdout_redirected = true;
    rt.machine.data_paragraphs = 0x008F;
    try {
        set_up(rt, 0, 0);
    } catch (const Ended&) {
    }
    EXPECT_EQ(pc.console_output.substr(0, 20), "\r\nOut of stack space");
}

}  // namespace
}  // namespace corvane::testing
