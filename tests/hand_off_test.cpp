// run_command through whole programs: the tail and the parameter block, the
// interpreter's name, the machine given back during the command and taken
// again afterwards, and the failures.
#include "process/hand_off.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "launcher/program.h"
#include "system/endings.h"
#include "system/runtime.h"
#include "tests/bare_pc.h"
#include "tests/program_rig.h"

namespace corvane::testing {
namespace {

using namespace emulated;

// Runs the dialogue straight to the hand-off with the given command tail.
Config handing_off(const std::string& tail) {
    Config c;
    c.command_tail = tail;
    c.keys = {typed("yn")};
    return c;
}

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// run_command goes on with the steps after the command instead of returning;
// here those steps come back to the test.
struct CommandEnded {};
void back_to_the_test(Runtime&) { throw CommandEnded{}; }
void run_command_alone(Runtime& rt, Str text) {
    try {
        run_command(rt, text, back_to_the_test);
    } catch (const CommandEnded&) {
    }
}

// The parses start at the command text; the second goes into the first block
// again, so the first block ends up with the text's second word.
TEST(HandOff, TailAndFileControlBlocks) {
    struct Case {
        const char* name;
        std::string command_tail;
        std::string handed;      // the text behind "/C "
        std::string fcb1, fcb2;  // drive byte and the 11 name bytes each
    } cases[] = {
        // clang-format off
        {"empty command line", "", "RIDAZID ", std::string(1, '\0') + "           ",
         std::string(1, '\0') + "           "},
        {"three words", " -warp 1 e2", "RIDAZID -WARP 1 E2", std::string(1, '\0') + "-WARP      ",
         std::string(1, '\0') + "1          "},
        {"a drive and a name", " a:doom.wad", "RIDAZID A:DOOM.WAD", "\x01" "DOOM    WAD",
         std::string(1, '\0') + "           "},
        {"123 bytes", " " + std::string(115, 'X'), "RIDAZID " + std::string(115, 'X'),
         std::string(1, '\0') + "XXXXXXXX   ", std::string(1, '\0') + "           "},
    };
    // clang-format on
    for (const Case& c : cases) {
        Outcome r = run_whole(handing_off(c.command_tail));
        EXPECT_EQ(r.ending.status, 0) << c.name;
        ASSERT_EQ(r.pc->execs().size(), 1u) << c.name;
        const ExecRequest& e = r.pc->execs()[0];
        EXPECT_EQ(e.tail_count, 3 + c.handed.size()) << c.name;
        EXPECT_EQ(e.tail_bytes,
                  bytes(std::string(1, char(3 + c.handed.size())) + "/C " + c.handed + "\r"))
            << c.name;
        EXPECT_EQ(e.environment_segment, 0) << c.name;
        ASSERT_EQ(e.fcb1.size(), 16u);
        ASSERT_EQ(e.fcb2.size(), 16u);
        EXPECT_EQ(std::string(e.fcb1.begin(), e.fcb1.begin() + 12), c.fcb1) << c.name;
        EXPECT_EQ(std::string(e.fcb2.begin(), e.fcb2.begin() + 12), c.fcb2) << c.name;
    }
}

// The dialogue always hands over at least "RIDAZID "; the operation itself
// takes any text, the empty one included.
TEST(HandOff, TextsTheDialogueNeverHandsOver) {
    struct Case {
        std::string text;
        std::vector<uint8_t> tail;
    } cases[] = {
        {"", {0x00, 0x0D}},
        {"a", {0x04, '/', 'C', ' ', 'a', 0x0D}},
    };
    for (const Case& c : cases) {
        BarePc pc;
        Runtime rt(pc);
        init_string_space(rt, 0x1000, 0x2000);
        run_command_alone(rt, literal(c.text.c_str(), uint16_t(c.text.size())));
        EXPECT_EQ(pc.exec_path, "\\COMMAND.COM");
        EXPECT_EQ(pc.exec_tail, c.tail);
    }
}

// The vectors that hardware interrupts or the traps go through change only
// with interrupts disabled: around the command and at the end.
TEST(HandOff, VectorsChangeWithInterruptsDisabled) {
    BarePc pc;
    Runtime rt(pc);
    init_string_space(rt, 0x1000, 0x2000);
    run_command_alone(rt, literal("RIDAZID"));
    try {
        end_program(rt);
    } catch (const Ended&) {
    }
    for (uint8_t n : pc.vectors_set_with_interrupts_on) {
        for (int guarded : {0x00, 0x04, 0x08, 0x09, 0x1B, 0x1C, 0x23, 0x24, 0xEF, 0xF0})
            EXPECT_NE(int(n), guarded) << std::hex << int(n);
    }
}

// The machine given back before the command and taken again after it, and
// given back at the end, call by call, in the order the steps must come.
TEST(HandOff, GivesBackAndTakesAgainInOrderAndTheEndGivesBackForGood) {
    BarePc pc;
    Runtime rt(pc);
    Machine& m = rt.machine;
    m.psp_segment = pc.psp_segment();
    m.data_segment = pc.data_segment();
    m.data_paragraphs = 0x1000;
    m.block_paragraphs = m.block_now = 0x2000;  // PSP and code, data area, far memory
    m.break_checking = 1;
    init_string_space(rt, 0x1000, 0xFFFE);
    rt.console.in_use = true;  // the dialogue has written to the screen before
    run_command_alone(rt, literal("RIDAZID"));

    auto floating_point = [](uint8_t last) {
        std::vector<std::string> v;
        char entry[8];
        for (unsigned n = 0x34; n <= last; ++n) {
            std::snprintf(entry, sizeof entry, "25 %02X", n);
            v.push_back(entry);
        }
        return v;
    };
    // clang-format off
    const std::vector<std::vector<std::string>> steps = {
        {"4A 1038"},  // memory: all but the texts in use, moved down behind the hand-off stack
        {"33 01"},                                                 // Ctrl-Break checking as it was
        {"cli", "25 00", "25 04", "25 24", "25 23", "25 1B", "sti"},  // the traps
        {"cli", "25 1C", "25 09", "25 08", "25 EF", "25 F0", "sti"},  // keyboard and timer unparked
        floating_point(0x3E), {"cli", "25 00", "sti"},             // and vector 00h as found
        {"01 0707"},                                               // the cursor shown
        {"29", "29", "29"},                                        // the file control blocks
        {"4B"},                                                    // the command
        {"cli", "25 00", "sti"}, floating_point(0x3D),             // taken again
        {"cli", "25 EF", "25 F0", "25 08", "25 1C", "25 09", "sti"},
        {"03", "01 2707"},                                         // the cursor read and hidden
        {"cli", "25 00", "25 04", "25 24", "25 23", "25 1B", "sti"},
        {"33 00"},
        {"4A 2000"},                                               // memory again
    };
    // clang-format on
    std::vector<std::string> expected;
    for (const auto& step : steps) expected.insert(expected.end(), step.begin(), step.end());
    EXPECT_EQ(pc.trace, expected);

    // And the end after it: the screen, then the vectors and Ctrl-Break
    // checking, vector 00h last.
    pc.trace.clear();
    rt.console.found_shape = 0x0607;
    try {
        end_program(rt);
    } catch (const Ended&) {
    }
    // clang-format off
    const std::vector<std::vector<std::string>> ending = {
        {"01 0607"},                                        // the cursor's start-up shape
        {"cli", "25 1C", "25 09", "25 EF", "25 F0", "sti"},  // keyboard and timer unparked
        {"33 01"},
        {"cli", "25 00", "25 04", "25 24", "25 23", "25 1B", "sti"},
        floating_point(0x3E), {"cli", "25 00", "sti"},
    };
    // clang-format on
    expected.clear();
    for (const auto& step : ending) expected.insert(expected.end(), step.begin(), step.end());
    EXPECT_EQ(pc.trace, expected);
}

// 124 bytes would make a tail count of 127, with the closing 0Dh outside the
// interpreter's PSP.
TEST(HandOff, TextOver123BytesIsRefusedBeforeAnythingChanges) {
    Config config = handing_off(" " + std::string(116, 'X'));
    config.standard_output = Device::file();
    bool ran = false;
    config.exec = [&](EmulatedPc&, const ExecRequest&) -> DosError {
        ran = true;
        return DosError::none;
    };
    Outcome r = run_whole(config);
    EXPECT_FALSE(ran);
    EXPECT_EQ(r.ending.status, 5);
    EXPECT_TRUE(std::regex_search(r.pc->standard_output(),
                                  std::regex("\r\n\r\nIllegal function call in module DOOM     at "
                                             "address [0-9A-F]{4}:[0-9A-F]{4}\r\n$")));
    // No cursor was shown for a command that never ran.
    const auto& shapes = r.pc->shapes_set();
    EXPECT_EQ(std::count(shapes.begin(), shapes.end(), uint16_t(0x0707)), 0);
}

TEST(HandOff, InterpreterComesFromComspec) {
    struct Case {
        std::vector<std::string> environment;
        std::string path;
    } cases[] = {
        {{"PATH=C:\\DOS", "COMSPEC=C:\\4DOS\\4DOS.COM"}, "C:\\4DOS\\4DOS.COM"},
        {{"PATH=C:\\DOS"}, "\\COMMAND.COM"},
        {{}, "\\COMMAND.COM"},
        {{"comspec=C:\\SMALL.COM"}, "\\COMMAND.COM"},
        {{"XCOMSPEC=C:\\X.COM"}, "\\COMMAND.COM"},
        {{"COMSPEC C:\\X.COM"}, "\\COMMAND.COM"},
        {{"XCOMSPEC=C:\\X.COM", "COMSPEC=D:\\Y.COM"}, "D:\\Y.COM"},
        {{"COMSPEC=A:\\FIRST.COM", "COMSPEC=B:\\SECOND.COM"}, "A:\\FIRST.COM"},
        {{"COMSPEC= c:\\odd name"}, " c:\\odd name"},
    };
    for (const Case& c : cases) {
        Config config = handing_off("");
        config.environment = c.environment;
        Outcome r = run_whole(config);
        ASSERT_EQ(r.pc->execs().size(), 1u);
        EXPECT_EQ(r.pc->execs()[0].path, c.path)
            << (c.environment.empty() ? "" : c.environment.back());
    }
}

// An interpreter name is run whole or not at all: a COMSPEC too long to hand
// to DOS is refused like a file that cannot be started, never cut short.
TEST(HandOff, ComspecIsNeverCut) {
    struct Case {
        size_t length;  // of the whole name
        bool runs;
    } cases[] = {
        {127, true},
        {128, false},
        {200, false},
    };
    for (const Case& c : cases) {
        Config config = handing_off("");
        config.standard_output = Device::file();
        std::string name = "C:\\" + std::string(c.length - 7, 'A') + ".COM";
        config.environment = {"COMSPEC=" + name};
        Outcome r = run_whole(config);
        if (c.runs) {
            ASSERT_EQ(r.pc->execs().size(), 1u) << c.length;
            EXPECT_EQ(r.pc->execs()[0].path, name);
            EXPECT_EQ(r.ending.status, 0);
        } else {
            EXPECT_TRUE(r.pc->execs().empty()) << c.length;
            EXPECT_EQ(r.ending.status, 5) << c.length;
            EXPECT_TRUE(std::regex_search(
                r.pc->standard_output(),
                std::regex("\r\nIllegal function call in module DOOM     at address ")))
                << c.length;
        }
    }
}

TEST(HandOff, DosErrorsBecomeErrorNumbers) {
    struct Case {
        DosError dos_error;
        uint8_t status;
        const char* text;
    } cases[] = {
        {DosError::file_not_found, 5, "Illegal function call"},
        {DosError(3), 5, "Illegal function call"},  // path not found
        {DosError::not_enough_memory, 7, "Out of memory"},
        {DosError::none, 0, "Hope you enjoyed that game of doom! :)"},
    };
    for (const Case& c : cases) {
        Config config = handing_off("");
        config.standard_output = Device::file();
        config.exec = [&](EmulatedPc&, const ExecRequest&) { return c.dos_error; };
        auto before = vectors_before(config);
        Outcome r = run_whole(config);
        EXPECT_EQ(r.ending.status, c.status) << int(c.dos_error);
        EXPECT_NE(r.pc->standard_output().find(c.text), std::string::npos) << int(c.dos_error);
        EXPECT_EQ(vectors_of(*r.pc), before);
        EXPECT_TRUE(r.pc->arena_consistent());
    }
    // DOS itself finding too little memory for the interpreter.
    Config config = handing_off("");
    config.standard_output = Device::file();
    config.memory_kb = 100;  // too little for the interpreter once the program holds it
    config.interpreter_paragraphs = 0x4000;
    auto before = vectors_before(config);
    Outcome r = run_whole(config);
    EXPECT_EQ(r.ending.status, 7);
    EXPECT_TRUE(r.pc->execs().empty());
    EXPECT_TRUE(std::regex_search(
        r.pc->standard_output(),
        std::regex(
            "\r\nOut of memory in module DOOM     at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$")));
    EXPECT_EQ(vectors_of(*r.pc), before);
    EXPECT_TRUE(r.pc->arena_consistent());
}

// What the command sees while it runs: the machine as it was before the
// program started, the program's block cut down, the cursor shown where the
// output stands.
TEST(HandOff, MachineIsGivenBackDuringTheCommandAndTakenAgain) {
    Config config = handing_off(" -x");
    config.break_checking = 1;
    config.coprocessor = true;
    auto before = vectors_before(config);
    std::vector<FarPtr> during;
    uint8_t break_during = 0xFF;
    uint16_t block_during = 0;
    bool cursor_visible = false;
    uint16_t cursor_shape = 0;
    int cursor_row = 0, cursor_column = 0;
    bool divide_reaches_program = true;
    config.exec = [&](EmulatedPc& pc, const ExecRequest& request) -> DosError {
        during = vectors_of(pc);
        break_during = pc.break_checking();
        block_during = request.program_block_paragraphs;
        cursor_visible = pc.cursor_visible();
        cursor_shape = pc.cursor_shape();
        cursor_row = pc.cursor_row();
        cursor_column = pc.cursor_column();
        divide_reaches_program = pc.raise_interrupt(0x00);
        return DosError::none;
    };
    EmulatedPc pc(config);
    Ending ending = pc.run(run_program);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(during, before);
    EXPECT_FALSE(divide_reaches_program);
    EXPECT_EQ(break_during, 1);
    EXPECT_LT(block_during, 0x1000 + 0x200);           // PSP, code and the data in use, not 64 KB
    EXPECT_GT(pc.program_block_paragraphs(), 0x1000);  // and all of it back afterwards
    EXPECT_TRUE(cursor_visible);
    EXPECT_EQ(cursor_shape, 0x0707);
    // The dialogue's char_string(13) line leaves two blank rows below row 7.
    EXPECT_EQ(cursor_row, 10);
    EXPECT_EQ(cursor_column, 0);
    EXPECT_EQ(vectors_of(pc), before);
    EXPECT_EQ(pc.break_checking(), 1);
}

// A Ctrl-Break key press sets the BIOS's break flag, which a DOS kernel can
// take for a break still to be handled, and MS-DOS's console driver, through
// INT 1Bh, holds a 03h for its next read, which the interpreter's break check
// finds (a batch file after Corvane breaks off). Wherever it is pressed while
// Corvane holds the machine, neither is left when the command starts or when
// Corvane ends: at the first question it is swallowed, at the second it is an
// answer, in the line it is Corvane's own break ending, at the exit pause it
// is the key that ends the pause. Keys typed ahead for the game stay in the
// BIOS's buffer for it, and the vectors are as found.
TEST(HandOff, ACtrlBreakKeyPressIsNoBreakLeftPending) {
    using namespace emulated::keys;
    struct Case {
        const char* name;
        std::vector<std::vector<uint16_t>> keys;
        DosError command_result;
        uint8_t status;
        size_t commands;
        int keys_left;  // keys not yet read when the command starts
    } cases[] = {
        {"at the first question", {{}, {ctrl_break}, text("ynx")}, DosError::none, 0, 1, 1},
        {"at the second question", {{}, text("y"), {ctrl_break}}, DosError::none, 0, 1, 0},
        {"in the new command line",
         {text("yya"), {ctrl_break}, text(" ")},
         DosError::none,
         1,
         0,
         0},
        {"at the exit pause", {text("yn"), {ctrl_break}}, DosError::file_not_found, 5, 1, 1},
    };
    for (const Case& c : cases) {
        Config config = handing_off(" -x");
        config.keys = c.keys;
        auto before = vectors_before(config);
        const FarPtr found_23 = EmulatedPc(config).vector(0x23);
        const FarPtr found_1b = EmulatedPc(config).vector(0x1B);
        uint8_t flag_during = 0xFF;
        int keys_left = -1;
        FarPtr break_vector_during, break_key_during;
        config.exec = [&](EmulatedPc& pc, const ExecRequest&) -> DosError {
            flag_during = pc.peek(0x0040, 0x0071);
            break_vector_during = pc.vector(0x23);
            break_key_during = pc.vector(0x1B);
            keys_left = pc.keys_left();
            return c.command_result;
        };
        EmulatedPc pc(config);
        Ending ending = pc.run(run_program);
        EXPECT_EQ(int(ending.kind), int(Ending::Kind::terminated)) << c.name;
        EXPECT_EQ(ending.status, c.status) << c.name;
        ASSERT_EQ(pc.execs().size(), c.commands) << c.name;
        if (c.commands != 0) {
            EXPECT_FALSE(pc.execs()[0].break_pending) << c.name;
            EXPECT_EQ(flag_during & 0x80, 0) << c.name;
            EXPECT_EQ(break_vector_during, found_23) << c.name;
            EXPECT_EQ(break_key_during, found_1b) << c.name;
            EXPECT_EQ(keys_left, c.keys_left) << c.name;
        }
        EXPECT_FALSE(pc.dos_break_pending()) << c.name;
        EXPECT_EQ(vectors_of(pc), before) << c.name;
    }
}

TEST(HandOff, ProgramRunsOnWhereTheCommandLeftTheCursor) {
    struct Case {
        int row, column;  // where the command leaves the cursor, from 0
        int farewell_row, farewell_column;
    } cases[] = {
        // The screen's last row: one line end, the view scrolls, and the
        // farewell's own line end scrolls it once more.
        {24, 9, 22, 0},
        {11, 29, 11, 29},
        {2, 4, 2, 4},
    };
    for (const Case& c : cases) {
        Config config = handing_off("");
        config.exec = [&](EmulatedPc& pc, const ExecRequest&) -> DosError {
            pc.move_cursor(c.row, c.column - 4);
            pc.teletype("cmd!");
            return DosError::none;
        };
        Outcome r = run_whole(config);
        std::string row = r.pc->row_text(c.farewell_row);
        EXPECT_EQ(row.substr(size_t(c.farewell_column), 38),
                  "Hope you enjoyed that game of doom! :)")
            << c.row << "," << c.column;
        if (c.row == 24) {
            EXPECT_EQ(r.pc->row_text(24).substr(5, 4), "cmd!");  // the last row keeps it
        } else {
            EXPECT_EQ(row.substr(size_t(c.column - 4), 4), "cmd!");
        }
    }
}

TEST(HandOff, No87NoticeFollowsTheCommand) {
    Config config = handing_off("");
    config.environment = {"COMSPEC=C:\\COMMAND.COM", "NO87=  math off"};
    config.standard_output = Device::file();
    config.exec = [](EmulatedPc& pc, const ExecRequest&) -> DosError {
        pc.write_handle(1, reinterpret_cast<const uint8_t*>("[cmd]"), 5);
        return DosError::none;
    };
    Outcome r = run_whole(config);
    const std::string& out = r.pc->standard_output();
    EXPECT_EQ(out.substr(0, 10), "math off\r\n");
    EXPECT_NE(out.find("[cmd]math off\r\nHope you enjoyed"), std::string::npos) << out;
}

// A command that leaves memory behind it (a resident program): the block
// cannot grow back whole, the program takes what DOS offers and still ends
// normally.
TEST(HandOff, MemoryKeptByTheCommandIsNotAFailure) {
    Config config = handing_off("");
    uint16_t block_during = 0;
    config.exec = [&](EmulatedPc& pc, const ExecRequest& request) -> DosError {
        // The command's block lies behind the program's: it keeps all but its
        // first 10h paragraphs as a resident block of its own.
        uint16_t psp = pc.psp_segment();
        block_during = request.program_block_paragraphs;
        uint16_t child = uint16_t(psp + request.program_block_paragraphs);
        uint16_t size = pc.peek16(child, 3);
        uint16_t resident = uint16_t(child + 1 + 0x10);
        pc.poke(resident, 0, pc.peek(child, 0));
        pc.poke16(resident, 1, 0x0DEF);
        pc.poke16(resident, 3, uint16_t(size - 0x11));
        pc.poke(child, 0, 'M');
        pc.poke16(child, 3, 0x10);
        return DosError::none;
    };
    EmulatedPc pc(config);
    Ending ending = pc.run(run_program);
    EXPECT_EQ(ending.status, 0);
    EXPECT_TRUE(pc.arena_consistent());
    // What the program had during the command, and the free paragraphs behind it.
    EXPECT_EQ(pc.program_block_paragraphs(), block_during + 0x11);
}

// A command that takes part of the program's own block for a resident block
// of its own: afterwards DOS offers less than the program had during the
// command, so it cannot even keep that. "Out of memory", with the machine
// given back.
TEST(HandOff, ABlockThatCannotGrowBackEndsInOutOfMemory) {
    Config config = handing_off("");
    config.standard_output = Device::file();
    config.break_checking = 1;
    auto before = vectors_before(config);
    config.exec = [&](EmulatedPc& pc, const ExecRequest& request) -> DosError {
        const uint16_t program = uint16_t(pc.psp_segment() - 1);
        const uint16_t kept = uint16_t(request.program_block_paragraphs - 0x20);
        const uint16_t resident = uint16_t(pc.psp_segment() + kept);
        pc.poke16(program, 3, kept);
        pc.poke(resident, 0, 'M');
        pc.poke16(resident, 1, 0x0DEF);
        pc.poke16(resident, 3, 0x1F);  // up to the command's own block
        return DosError::none;
    };
    EmulatedPc pc(config);
    Ending ending = pc.run(run_program);
    EXPECT_EQ(ending.status, 7);
    EXPECT_EQ(pc.execs().size(), 1u);
    EXPECT_TRUE(std::regex_search(
        pc.standard_output(),
        std::regex("\r\nOut of memory in module DOOM     at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$")))
        << pc.standard_output();
    EXPECT_EQ(pc.standard_output().find("Hope you enjoyed"), std::string::npos);
    EXPECT_EQ(vectors_of(pc), before);
    EXPECT_EQ(pc.break_checking(), 1);
    EXPECT_TRUE(pc.arena_consistent());
}

// The program's own block damaged before the hand-off (so that giving memory
// back fails) or the block behind it damaged by the command (so that taking
// it again fails): the report alone, everything given back, and the cursor
// visible again with the shape it had at start-up.
TEST(HandOff, ArenaDestroyedAroundTheCommand) {
    struct Case {
        const char* name;
        bool before_the_command;
        std::string report;
    } cases[] = {
        {"giving memory back", true, "\r\nFar heap corrupt\r\n"},
        {"taking it again", false, "\r\nDOS memory-arena error\r\n"},
    };
    for (const Case& c : cases) {
        Config config = handing_off("");
        config.standard_output = Device::file();
        config.cursor_shape = 0x0B0C;
        auto before = vectors_before(config);
        EmulatedPc* seen = nullptr;
        int reads = 0;
        config.keys = {};
        config.key_source = [&](std::vector<uint16_t>& keys, bool) {
            if (++reads > 2) return false;
            // Before the second answer: the program's block loses its mark.
            if (c.before_the_command && reads == 2)
                seen->poke(uint16_t(seen->psp_segment() - 1), 0, 'X');
            keys.push_back(emulated::keys::of_char(reads == 1 ? 'y' : 'n'));
            return true;
        };
        config.exec = [&](EmulatedPc& pc, const ExecRequest& request) -> DosError {
            uint16_t next = uint16_t(pc.psp_segment() + request.program_block_paragraphs);
            pc.poke(next, 0, 'X');
            pc.poke(uint16_t(pc.psp_segment() - 1), 0, 'M');
            return DosError::none;
        };
        EmulatedPc pc(config);
        seen = &pc;
        Ending ending = pc.run(run_program);
        const std::string& out = pc.standard_output();
        EXPECT_EQ(ending.status, 255) << c.name;
        EXPECT_EQ(pc.execs().size(), c.before_the_command ? 0u : 1u) << c.name;
        ASSERT_GE(out.size(), c.report.size()) << c.name;
        EXPECT_EQ(out.substr(out.size() - c.report.size()), c.report) << c.name;
        EXPECT_EQ(vectors_of(pc), before) << c.name;
        EXPECT_TRUE(pc.cursor_visible()) << c.name;
        EXPECT_EQ(pc.cursor_shape(), 0x0B0C) << c.name;
    }
}

}  // namespace
}  // namespace corvane::testing
