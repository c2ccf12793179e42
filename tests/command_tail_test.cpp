// command_tail on the bytes DOS leaves at PSP offset 81h.
#include <gtest/gtest.h>

#include <string>

#include "system/program.h"
#include "system/runtime.h"
#include "tests/bare_pc.h"

namespace corvane {
namespace {

constexpr uint16_t psp = 0x1000;

std::string tail_of(const std::string& stored) {
    testing::BarePc pc;
    Runtime rt(pc);
    rt.machine.psp_segment = psp;
    init_string_space(rt, 0x1000, 0x2000);
    // Whatever lies behind the stored tail: a tail without 0Dh runs into it.
    for (uint16_t at = 0x81; at <= 0xFF; ++at) pc.poke(psp, at, 'q');
    pc.poke(psp, 0x100, 'Z');
    for (size_t i = 0; i < stored.size(); ++i) pc.poke(psp, uint16_t(0x81 + i), uint8_t(stored[i]));
    Str tail = command_tail(rt);
    const uint8_t* bytes = bytes_of(rt, tail);
    return std::string(bytes, bytes + length_of(rt, tail));
}

TEST(CommandTail, IsTheTailInCapitalsWithoutLeadingBlanks) {
    struct Case {
        std::string stored, expected;
    } cases[] = {
        {" -opt a1 b\r", "-OPT A1 B"},
        {"\r", ""},
        {"    \r", ""},
        {" warp  \r", "WARP  "},
        {"\tab\r", "\tAB"},
        {" `az{@\r", "`AZ{@"},
        {" \x80\xe4\xffz\r", "\x80\xe4\xffZ"},
        {std::string(" ab\0cd\r", 7), "AB"},
        {" a\rb\r", "A"},
        // No 0Dh at all: the tail area ends at PSP offset FFh.
        {std::string(127, 'x'), std::string(127, 'X')},
        {" " + std::string(126, 'x'), std::string(126, 'X')},
    };
    for (const Case& c : cases) EXPECT_EQ(tail_of(c.stored), c.expected) << c.stored;
}

}  // namespace
}  // namespace corvane
