// Start-up: the refusals, what is taken over while the dialogue runs, and the
// NO87 notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "launcher/program.h"
#include "tests/program_rig.h"

namespace corvane::testing {
namespace {

Config answering_no() {
    Config c;
    c.keys = {typed("n")};
    return c;
}

TEST(StartUp, RefusalsWriteTheirTextAndGiveEverythingBack) {
    struct Case {
        const char* name;
        std::function<void(Config&)> setup;
        std::function<void(EmulatedPc&)> damage;  // to the arena, before the run
        std::string output;
    } cases[] = {
        // clang-format off
        {"DOS 2.0", [](Config& c) { c.dos_major = 2; c.dos_minor = 0; }, nullptr,
         "\r\nRequires DOS 2.10 or later\r\n"},
        {"DOS 2.9", [](Config& c) { c.dos_major = 2; c.dos_minor = 9; }, nullptr,
         "\r\nRequires DOS 2.10 or later\r\n"},
        {"memory below the string space", [](Config& c) { c.memory_kb = 37; }, nullptr,
         "\r\nOut of memory\r\n"},
        {"the program's block is not a block", nullptr,
         [](EmulatedPc& pc) { pc.poke(uint16_t(pc.psp_segment() - 1), 0, 'X'); },
         "\r\nFar heap corrupt\r\n"},
        {"the chain runs past the end of memory", nullptr,
         [](EmulatedPc& pc) { pc.poke(uint16_t(pc.psp_segment() - 1), 0, 'M'); },
         "\r\nDOS memory-arena error\r\n"},
    };
    // clang-format on
    for (Case& c : cases) {
        Config config = answering_no();
        config.break_checking = 1;
        config.standard_output = Device::file();
        if (c.setup) c.setup(config);
        auto before = vectors_before(config);
        EmulatedPc pc(config);
        if (c.damage) c.damage(pc);
        Ending ending = pc.run(run_program);
        EXPECT_EQ(ending.kind, Ending::Kind::terminated) << c.name;
        EXPECT_EQ(ending.status, 255) << c.name;
        EXPECT_EQ(pc.standard_output(), c.output) << c.name;
        EXPECT_EQ(vectors_of(pc), before) << c.name;
        EXPECT_EQ(pc.break_checking(), 1) << c.name;
        EXPECT_EQ(pc.keys_left(), 1) << c.name;  // nothing was asked
        EXPECT_TRUE(pc.execs().empty()) << c.name;
    }
}

TEST(StartUp, RefusalOnTheScreenLeavesTheScreenAlone) {
    Config config = answering_no();
    config.dos_major = 2;
    config.screen = {"C:\\>corvane"};
    config.cursor_row = 1;
    Outcome r = run_whole(config);
    EXPECT_EQ(r.ending.status, 255);
    EXPECT_EQ(r.pc->row_text(0).substr(0, 11), "C:\\>corvane");
    EXPECT_EQ(r.pc->row_text(2).substr(0, 26), "Requires DOS 2.10 or later");
    EXPECT_EQ(r.pc->mode_sets(), 0);
    EXPECT_EQ(r.pc->palette_calls(), 0);
}

TEST(StartUp, DosVersions) {
    struct Case {
        uint8_t major, minor;
        Ending::Kind kind;
        bool dialogue_runs;
    } cases[] = {
        // clang-format off
        {1, 25, Ending::Kind::terminated_dos1, false},
        {2, 10, Ending::Kind::terminated, true},
        {2, 11, Ending::Kind::terminated, true},
        {3, 0, Ending::Kind::terminated, true},
        {6, 22, Ending::Kind::terminated, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        Config config = answering_no();
        config.dos_major = c.major;
        config.dos_minor = c.minor;
        config.standard_output = Device::file();
        Outcome r = run_whole(config);
        EXPECT_EQ(r.ending.kind, c.kind) << int(c.major) << "." << int(c.minor);
        EXPECT_EQ(r.ending.status, 0);
        EXPECT_EQ(r.pc->standard_output().find("Corvane v1.0") == 0, c.dialogue_runs);
        if (!c.dialogue_runs) {
            EXPECT_EQ(r.pc->standard_output(), "");
            EXPECT_EQ(r.pc->keys_left(), 1);
        }
    }
}

// While the dialogue waits for its first answer, the program holds the
// machine: its handlers in the vectors, the keyboard and timer vectors parked,
// Ctrl-Break checking off, all the memory.
TEST(StartUp, TheProgramHoldsTheMachineWhileTheDialogueRuns) {
    for (bool coprocessor : {false, true}) {
        Config config;
        config.break_checking = 1;
        config.coprocessor = coprocessor;
        config.model = 0xFC;
        config.interrupt_mask = 0xBC;
        auto before = vectors_before(config);
        EmulatedPc* seen = nullptr;
        bool asked = false;
        std::vector<FarPtr> during;
        uint8_t break_during = 0xFF;
        uint16_t block_during = 0;
        uint32_t tick_copy = 0;
        config.key_source = [&](std::vector<uint16_t>& keys, bool) {
            if (asked) return false;
            asked = true;
            during = vectors_of(*seen);
            break_during = seen->break_checking();
            block_during = seen->program_block_paragraphs();
            tick_copy = seen->far_dword(0, 0x0512);
            keys.push_back(emulated::keys::of_char('n'));
            return true;
        };
        EmulatedPc pc(config);
        seen = &pc;
        Ending ending = pc.run(run_program);
        ASSERT_TRUE(asked);
        EXPECT_EQ(ending.status, 0);

        auto at = [&](uint8_t n) {
            auto numbers = program_vectors();
            return size_t(std::find(numbers.begin(), numbers.end(), n) - numbers.begin());
        };
        FarPtr fp = pc.handler_entry(Handler::FloatingPoint);
        EXPECT_EQ(during[at(0x00)], pc.handler_entry(Handler::DivideError));
        EXPECT_EQ(during[at(0x04)], pc.handler_entry(Handler::Overflow));
        EXPECT_EQ(during[at(0x24)], pc.handler_entry(Handler::CriticalError));
        EXPECT_EQ(during[at(0x23)], pc.handler_entry(Handler::Break));
        EXPECT_EQ(during[at(0x1B)], pc.handler_entry(Handler::BreakKey));
        for (uint8_t n = 0x34; n <= 0x3D; ++n) EXPECT_EQ(during[at(n)], fp) << int(n);
        EXPECT_EQ(during[at(0x3E)], before[at(0x3E)]);
        EXPECT_EQ(during[at(0x02)], coprocessor ? fp : before[at(0x02)]);
        EXPECT_EQ(during[at(0xEF)], before[at(0x09)]);
        EXPECT_EQ(during[at(0xF0)], before[at(0x08)]);
        for (uint8_t n : {uint8_t(0x08), uint8_t(0x09), uint8_t(0x1C)})
            EXPECT_EQ(during[at(n)], before[at(n)]) << int(n);
        FarPtr tick = before[at(0x1C)];
        EXPECT_EQ(tick_copy, uint32_t(tick.offset) | (uint32_t(tick.segment) << 16));
        EXPECT_EQ(break_during, 0);
        EXPECT_EQ(block_during, pc.program_block_paragraphs());
        EXPECT_EQ(pc.largest_free_paragraphs(), 0);

        // And the end gives all of it back; IRQ 2 stays enabled on this model.
        EXPECT_EQ(vectors_of(pc), before);
        EXPECT_EQ(pc.break_checking(), 1);
        EXPECT_EQ(pc.interrupt_mask(), 0xB8);
        // The timer was masked while its vectors went back, then let run again.
        std::vector<uint8_t> masks;
        for (auto [port, value] : pc.port_writes())
            if (port == 0x21) masks.push_back(value);
        ASSERT_GE(masks.size(), 2u);
        EXPECT_EQ(masks[masks.size() - 2], 0xB9);
        EXPECT_EQ(masks.back(), 0xB8);
        EXPECT_TRUE(pc.interrupts_enabled());
    }
}

TEST(StartUp, No87NoticeComesBeforeTheTitle) {
    struct Case {
        std::vector<std::string> environment;
        std::string notice;
    } cases[] = {
        {{"NO87=No coprocessor"}, "No coprocessor\r\n"},
        {{"PATH=C:\\", "NO87=   lead blanks, kept  "}, "lead blanks, kept  \r\n"},
        {{"NO87="}, ""},
        {{"NO87=    "}, ""},
        {{"no87=small"}, ""},
        {{"XNO87=other"}, ""},
    };
    for (const Case& c : cases) {
        Config config = answering_no();
        config.environment = c.environment;
        config.standard_output = Device::file();
        Outcome r = run_whole(config);
        EXPECT_EQ(r.pc->standard_output().substr(0, c.notice.size() + 12),
                  c.notice + "Corvane v1.0")
            << c.environment.back();
    }
}

TEST(StartUp, No87KeepsTheCoprocessorOutOfUse) {
    Config config = answering_no();
    config.coprocessor = true;
    config.environment = {"NO87="};
    auto before = vectors_before(config);
    EmulatedPc* seen = nullptr;
    FarPtr nmi_during;
    bool asked = false;
    config.key_source = [&](std::vector<uint16_t>& keys, bool) {
        if (asked) return false;
        asked = true;
        nmi_during = seen->vector(0x02);
        keys.push_back(emulated::keys::of_char('n'));
        return true;
    };
    config.keys = {};
    EmulatedPc pc(config);
    seen = &pc;
    pc.run(run_program);
    EXPECT_EQ(nmi_during, before[1]);
}

}  // namespace
}  // namespace corvane::testing
