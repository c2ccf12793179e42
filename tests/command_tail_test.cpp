// command_tail on the bytes DOS leaves at PSP offset 81h.
#include "system/command_tail.h"

#include <gtest/gtest.h>

#include <string>

#include "system/runtime.h"
#include "tests/bare_pc.h"
#include "tests/program_rig.h"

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

// A tail as long as DOS stores one, of bytes 80h-FFh and a NUL, through the
// whole dialogue: shown as it stands, then handed over up to the NUL, or
// refused at the hand-off when too long for it.
TEST(CommandTail, HighBytesAndANulThroughTheWholeDialogue) {
    std::string high;
    for (int i = 0; i < 125; ++i) high += char(0x80 + i);  // 80h to FCh
    const std::string ff_last = high.substr(0, 123) + "\xFF";
    struct Case {
        const char* name;
        std::string tail;   // as DOS stores it behind the name, 126 bytes
        std::string text;   // the command line: the tail up to the NUL
        std::string shown;  // under "The Command line is as follows:"
        uint8_t status;
    } cases[] = {
        // Too long for the rest of the row: a line end comes first.
        {"no NUL: too long to hand over", " " + high, high, "doom \r\n" + high, 5},
        {"a NUL in the middle ends it", " " + high.substr(0, 60) + '\0' + high.substr(61),
         high.substr(0, 60), "doom " + high.substr(0, 60), 0},
        {"a NUL first: an empty tail", std::string(" ") + '\0' + high.substr(1), "", "doom ", 0},
        {"FFh, then a NUL at the end", " " + ff_last + '\0', ff_last, "doom \r\n" + ff_last, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.tail.size(), 126u);
        testing::Config config;
        config.command_tail = c.tail;
        config.standard_output = testing::Device::file();
        config.keys = {testing::typed("yn")};
        auto before = testing::vectors_before(config);
        testing::Outcome r = testing::run_whole(config);
        const std::string& out = r.pc->standard_output();
        EXPECT_NE(out.find("follows:\r\n" + c.shown + "\r\n\r\nWould"), std::string::npos) << out;
        EXPECT_EQ(r.ending.status, c.status);
        if (c.status == 0) {
            ASSERT_EQ(r.pc->execs().size(), 1u);
            EXPECT_EQ(r.pc->execs()[0].command_tail, "/C RIDAZID " + c.text);
            EXPECT_NE(out.find("Hope you enjoyed that game of doom! :)"), std::string::npos);
        } else {
            EXPECT_TRUE(r.pc->execs().empty());
            EXPECT_NE(out.find("\r\nIllegal function call in module DOOM     at address "),
                      std::string::npos);
        }
        EXPECT_EQ(testing::vectors_of(*r.pc), before);
        EXPECT_TRUE(r.pc->arena_consistent());
    }
}

}  // namespace
}  // namespace corvane
