// The failure report, the exit pause, the break ending, the traps and the
// critical errors, down to the bytes written and the exit status.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "launcher/program.h"
#include "process/handlers.h"
#include "system/endings.h"
#include "system/runtime.h"
#include "tests/bare_pc.h"
#include "tests/program_rig.h"

namespace corvane::testing {
namespace {

using namespace emulated;

TEST(FailureReport, BytesAndStatusForEachKindOfCode) {
    const std::string pause = "\r\nHit any key to return to system\r\n";
    struct Case {
        // A code up to 255 is also the exit status. The larger ones do not fit in a byte and end
        // with 255. The last two print neither module nor address and do not pause, even though
        // their output is not redirected.
        uint16_t code;
        bool redirected;
        std::string output;
        uint8_t status;
    } cases[] = {
        // clang-format off
        {5, false, "\r\nIllegal function call in module DOOM     at address 1234:0042\r\n" + pause, 5},
        {5, true, "\r\nIllegal function call in module DOOM     at address 1234:0042\r\n", 5},
        {14, true, "\r\nOut of string space in module DOOM     at address 1234:0042\r\n", 14},
        {7, true, "\r\nOut of memory in module DOOM     at address 1234:0042\r\n", 7},
        {16, true, "\r\nString formula too complex in module DOOM     at address 1234:0042\r\n", 16},
        {62, true, "\r\nInput past end of file in module DOOM     at address 1234:0042\r\n", 62},
        {52, true, "\r\nBad file name or number in module DOOM     at address 1234:0042\r\n", 52},
        {6, true, "\r\nOverflow in module DOOM     at address 1234:0042\r\n", 6},
        {11, true, "\r\nDivision by zero in module DOOM     at address 1234:0042\r\n", 11},
        {200, true, "\r\nUnprintable error in module DOOM     at address 1234:0042\r\n", 200},
        {255, true, "\r\nUnprintable error in module DOOM     at address 1234:0042\r\n", 255},
        {0x9000, false, "\r\nString space corrupt in module DOOM     at address 1234:0042\r\n" + pause, 255},
        {0x9007, true, "\r\nOut of stack space in module DOOM     at address 1234:0042\r\n", 255},
        {0x9803, false, "\r\nDOS memory-arena error\r\n", 255},
        {0x9804, false, "\r\nFar heap corrupt\r\n", 255},
    };
    // clang-format on
    for (const Case& c : cases) {
        BarePc pc;
        Runtime rt(pc);
        rt.stdout_redirected = c.redirected;
        // Every expected status is nonzero, so if raise_error came back without throwing Ended,
        // the 0 left here would fail the check.
        uint8_t status = 0;
        try {
            raise_error(rt, c.code);
        } catch (const Ended& ended) {
            status = ended.status;
        }
        EXPECT_EQ(pc.console_output, c.output) << std::hex << c.code;
        EXPECT_EQ(status, c.status) << std::hex << c.code;
    }
}

// A command line too long for the hand-off: error 5 at the hand-off.
Config failing_hand_off() {
    Config c;
    // 118 characters with the leading space. The tail alone is short enough for the 128 bytes DOS
    // keeps for it.
    c.command_tail = " " + std::string(117, 'X');
    return c;
}

// In a whole run the address depends on where the failing call is, so only its form is checked. A
// full match is exactly 61 characters long, which is why the screen row is cut to 61 before it is
// compared.
const std::regex report_line(
    "Illegal function call in module DOOM     at address [0-9A-F]{4}:[0-9A-F]{4}");

TEST(FailureReport, ExitPauseDiscardsKeysTypedBeforeIt) {
    Config config = failing_hand_off();
    auto early = typed("ynq");  // "q" comes before the pause and must not end it
    // The first chunk answers the two questions with "yn" and leaves "q" waiting when the failure
    // comes. The second chunk holds the key meant to end the pause.
    config.keys = {early, typed("z")};
    Outcome r = run_whole(config);
    EXPECT_EQ(r.ending.status, 5);
    // If "q" had ended the pause, "z" would still be there and the count would be 1. Zero shows
    // that one was thrown away and the other read.
    EXPECT_EQ(r.pc->keys_left(), 0);
    // The output stood at column 1 of row 13 (the command line takes rows 6
    // and 7): the report leaves it empty, and an empty line before the pause.
    EXPECT_EQ(r.pc->row_text(12), std::string(80, ' '));
    EXPECT_TRUE(std::regex_match(r.pc->row_text(13).substr(0, 61), report_line))
        << r.pc->row_text(13);
    EXPECT_EQ(r.pc->row_text(14), std::string(80, ' '));
    EXPECT_EQ(r.pc->row_text(15).substr(0, 32), "Hit any key to return to system ");
}

// Redirecting either side is enough to drop the pause, and NUL counts as redirected just as a file
// does. The status must stay 5 and the program must still end in the ordinary way.
TEST(FailureReport, NoPauseWhenEitherConsoleFlagIsSet) {
    struct Case {
        const char* name;
        Device in, out;
    } cases[] = {
        {"output to a file", Device::console(), Device::file()},
        {"input from a file", Device::file("yn"), Device::console()},
        {"output to NUL", Device::console(), Device::nul()},
    };
    for (Case& c : cases) {
        Config config = failing_hand_off();
        config.standard_input = c.in;
        config.standard_output = c.out;
        config.keys = {typed("yn"), typed("z")};
        Outcome r = run_whole(config);
        EXPECT_EQ(r.ending.status, 5) << c.name;
        EXPECT_EQ(r.ending.kind, Ending::Kind::terminated) << c.name;
        // Only the output sent to a file can be read back as text. The dollar sign ties the report
        // to the end of it, so a pause prompt after the address line would fail the match.
        if (c.out.kind == Device::Kind::file) {
            const std::string& out = r.pc->standard_output();
            EXPECT_TRUE(std::regex_search(
                out, std::regex("command line\\?\r\n\r\n\r\n\r\nIllegal function call in module "
                                "DOOM     at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$")))
                << out;
        }
        // With input from a file the answers come from there and all three typed keys remain.
        // Otherwise "yn" is read and "z" remains, which shows that no pause waited for it.
        EXPECT_EQ(r.pc->keys_left(), c.in.kind == Device::Kind::file ? 3 : 1) << c.name;
    }
}

// Returns the first address found in the text, or an empty string if there is none. Callers have
// to rule out the empty string themselves, because two missing addresses would compare equal.
std::string location_of(const std::string& output) {
    std::smatch m;
    if (!std::regex_search(output, m, std::regex("at address ([0-9A-F]{4}:[0-9A-F]{4})")))
        return "";
    // The match refers to the caller's text, but the conversion to a string makes a copy, so the
    // result outlives the run it came from.
    return m[1];
}

// The same failure in two separate runs must name the same address, and a failure raised elsewhere
// must name another. Together these show that the address follows the call and is neither a
// constant nor a leftover value.
TEST(FailureReport, LocationNamesTheCallSite) {
    Config at_hand_off = failing_hand_off();
    at_hand_off.standard_output = Device::file();
    at_hand_off.keys = {typed("yn")};
    // Standard input ends inside the new command line: error 62 in read_line.
    Config at_read_line;
    at_read_line.standard_input = Device::file("yyabc");
    at_read_line.standard_output = Device::file();

    // The temporary outcome, and with it the machine that holds the output, lives until the end of
    // this statement, long enough for location_of to copy the address out.
    std::string first = location_of(run_whole(at_hand_off).pc->standard_output());
    std::string again = location_of(run_whole(at_hand_off).pc->standard_output());
    Outcome other = run_whole(at_read_line);
    EXPECT_EQ(other.ending.status, 62);
    // Needed before the comparison of the two runs means anything: without it, two reports with no
    // address would pass as equal.
    EXPECT_NE(first, "");
    EXPECT_EQ(first, again);
    EXPECT_NE(location_of(other.pc->standard_output()), first);
}

TEST(FailureReport, BreakInTheLineInput) {
    Config config;
    // Ctrl+C is a chunk of its own, so it arrives after the partial line "abc" has been read. "k"
    // is there for the pause that follows the break on an unredirected console.
    config.keys = {typed("yyabc"), {keys::ctrl_c}, typed("k")};
    Outcome r = run_whole(config);
    EXPECT_EQ(r.ending.status, 1);
    EXPECT_TRUE(r.pc->execs().empty());
    EXPECT_EQ(r.pc->keys_left(), 0);
    // The prompt's row is searched for instead of assumed. Stopping at 24 keeps the row below it,
    // read next, on the 25-row screen.
    int row = 0;
    while (row < 24 && r.pc->row_text(row).substr(0, 8) != "doom abc") ++row;
    EXPECT_EQ(r.pc->row_text(row).substr(0, 16), "doom abc*Break* ");
    EXPECT_EQ(r.pc->row_text(row + 1).substr(0, 31), "Hit any key to return to system");
}

TEST(FailureReport, BreakFromRedirectedInputEmptiesTheBiosBuffer) {
    Config config;
    // The literal is split after \x03 because 'c' and 'd' are hexadecimal digits: written in one
    // piece, they would be taken into the escape and the break character would be lost.
    config.standard_input = Device::file(
        "yyab\x03"
        "cd\r");
    // Nothing reads these keys, as the input comes from a file. That none are left at the end
    // therefore shows that the break itself emptied the buffer.
    config.keys = {typed("zz")};
    Outcome r = run_whole(config);
    EXPECT_EQ(r.ending.status, 1);
    EXPECT_TRUE(r.pc->execs().empty());
    EXPECT_EQ(r.pc->keyboard_flushes(), 0);  // no DOS flush on a redirected input
    EXPECT_EQ(r.pc->keys_left(), 0);
    int row = 0;
    while (row < 24 && r.pc->row_text(row).substr(0, 7) != "doom ab") ++row;
    EXPECT_EQ(r.pc->row_text(row).substr(0, 15), "doom ab*Break* ");
    EXPECT_EQ(r.pc->row_text(row + 1), std::string(80, ' '));  // no pause
}

TEST(FailureReport, TrapsRaiseTheirErrors) {
    struct Case {
        uint8_t interrupt;
        uint8_t status;
        const char* text;
    } cases[] = {
        {0x00, 11, "\r\nDivision by zero in module DOOM "},
        {0x04, 6, "\r\nOverflow in module DOOM "},
    };
    for (const Case& c : cases) {
        Config config;
        config.standard_output = Device::file();
        // The callback needs the machine, but the machine is built from the configuration that
        // holds the callback. The pointer breaks that circle: it is filled in before run(), the
        // point from which keys are asked for.
        EmulatedPc* seen = nullptr;
        // No keys are configured, so the first wait for an answer comes here. The interrupt is
        // thus raised in the middle of the running program, with its handlers already installed.
        config.key_source = [&](std::vector<uint16_t>&, bool) {
            return seen->raise_interrupt(c.interrupt);
        };
        EmulatedPc pc(config);
        seen = &pc;
        Ending ending = pc.run(run_program);
        EXPECT_EQ(ending.status, c.status);
        EXPECT_NE(pc.standard_output().find(c.text), std::string::npos) << pc.standard_output();
    }
}

// Standard output on a device that fails: each condition gives its error,
// and the report, which cannot be written either, does not stop the end.
TEST(FailureReport, CriticalErrorsOnStandardOutput) {
    struct Case {
        uint8_t code;
        bool character_device;
        uint8_t dos_major, dos_minor;
        // Usually 0x13 plus the code. The last three rows differ on purpose: 0x20 and 0x21 must
        // give error 70 although the code alone would give 24, and under DOS 2 the same 0x20 is
        // disregarded and the code decides.
        uint16_t extended;
        // The same code can give different errors by device: code 2 is 24 on a character device
        // but 71 on a disk, and code 7 is 57 or 72.
        uint8_t error;
    } cases[] = {
        // clang-format off
        {0x00, false, 5, 0, 0x13, 70},  // write-protected disk
        {0x01, true, 5, 0, 0x14, 68},
        {0x09, true, 5, 0, 0x1C, 27},
        {0x0A, true, 5, 0, 0x1D, 25},
        {0x02, true, 5, 0, 0x15, 24},
        {0x02, false, 5, 0, 0x15, 71},
        {0x07, false, 5, 0, 0x1A, 72},
        {0x07, true, 5, 0, 0x1A, 57},
        {0x03, true, 5, 0, 0x16, 57},
        {0x0C, false, 5, 0, 0x1F, 57},
        {0x02, true, 5, 0, 0x20, 70},   // sharing violation
        {0x02, true, 3, 30, 0x21, 70},  // lock violation
        {0x02, true, 2, 11, 0x20, 24},  // DOS 2 has no extended error
    };
    // clang-format on
    for (const Case& c : cases) {
        Config config;
        Device out = Device::failing(c.code);
        out.character_device = c.character_device;
        config.standard_output = out;
        config.dos_major = c.dos_major;
        config.dos_minor = c.dos_minor;
        config.extended_error = c.extended;
        config.keys = {typed("yn")};
        // Taken from the same configuration as the run, as the vectors the program must leave
        // behind when it ends.
        auto before = vectors_before(config);
        Outcome r = run_whole(config);
        SCOPED_TRACE(::testing::Message()
                     << "code " << int(c.code) << (c.character_device ? " char" : " disk")
                     << " DOS " << int(c.dos_major) << " ext " << c.extended);
        EXPECT_EQ(r.ending.kind, Ending::Kind::terminated);
        EXPECT_EQ(r.ending.status, c.error);
        // Only the write-protect error, code 0, resets the disks, and it does so once. The sharing
        // violations end in the same error 70 but must not cause a reset.
        EXPECT_EQ(r.pc->disk_resets(), c.code == 0 ? 1 : 0);
        EXPECT_EQ(r.pc->keys_left(), 2);  // it ended at the first output
        EXPECT_EQ(vectors_of(*r.pc), before);
    }
}

// A second critical error while the handler resets the disks for the first
// is answered "ignore" at once; the first still ends in its report.
TEST(FailureReport, CriticalErrorDuringTheDiskReset) {
    BarePc pc;
    Runtime rt(pc);
    rt.stdout_redirected = true;
    ProgramHandlers handlers(rt);
    CriticalError write_protected;  // error code 0, on a disk
    std::vector<uint8_t> answers;
    // Calls the handler again from inside the reset it started itself. The inner call has to
    // return: if it raised the error too, the exception would leave through the reset and no
    // answer would be recorded.
    pc.on_disk_reset = [&] { answers.push_back(handlers.critical_error(write_protected)); };
    uint8_t status = 0;
    try {
        // This outer call does not return an answer but leaves by throwing Ended, with the status
        // caught below.
        handlers.critical_error(write_protected);
    } catch (const Ended& ended) {
        status = ended.status;
    }
    // Exactly one entry, so the nested call was answered 0, "ignore", and did not start another
    // reset of its own.
    EXPECT_EQ(answers, std::vector<uint8_t>{0});
    EXPECT_EQ(status, 70);
    EXPECT_EQ(pc.console_output.substr(0, 19), "\r\nPermission denied");
}

// Standard input on a device that fails: the report of each condition can
// be written, and the machine is given back.
TEST(FailureReport, CriticalErrorsOnStandardInputAreReported) {
    struct Case {
        uint8_t code;
        bool character_device;
        uint16_t extended;
        uint8_t error;
        const char* text;
    } cases[] = {
        {0x00, false, 0x13, 70, "Permission denied"},  // write-protected disk
        {0x01, true, 0x14, 68, "Device unavailable"},
        {0x09, true, 0x1C, 27, "Out of paper"},
        {0x0A, true, 0x1D, 25, "Device fault"},
        {0x02, true, 0x15, 24, "Device timeout"},
        {0x02, false, 0x15, 71, "Disk not ready"},
        {0x07, false, 0x1A, 72, "Disk-media error"},
        {0x03, true, 0x16, 57, "Device I/O error"},
        {0x02, true, 0x20, 70, "Permission denied"},  // sharing violation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "code " << int(c.code) << (c.character_device ? " char" : " disk"));
        Config config;
        Device in = Device::failing(c.code);
        in.character_device = c.character_device;
        config.standard_input = in;
        // Input fails while output still works, so unlike in the test of failing output the
        // wording of each report can be read back.
        config.standard_output = Device::file();
        config.extended_error = c.extended;
        config.break_checking = 1;
        auto before = vectors_before(config);
        Outcome r = run_whole(config);
        EXPECT_EQ(r.ending.status, c.error);
        // The question mark ends the first question. The report follows it directly after one
        // blank line, so no answer was taken and no second question asked.
        EXPECT_NE(r.pc->standard_output().find(std::string("?\r\n\r\n") + c.text +
                                               " in module DOOM     at address "),
                  std::string::npos)
            << r.pc->standard_output();
        EXPECT_EQ(vectors_of(*r.pc), before);
        EXPECT_EQ(r.pc->break_checking(), 1);
        EXPECT_TRUE(r.pc->execs().empty());
    }
}

// The same kind of failure with output left on the screen. A failing input device counts as
// redirected, so the report is not followed by a pause that could never be ended from that input.
TEST(FailureReport, CriticalErrorOnStandardInput) {
    Config config;
    config.standard_input = Device::failing(0x02);
    Outcome r = run_whole(config);
    EXPECT_EQ(r.ending.status, 24);
    int row = 0;
    while (row < 24 && r.pc->row_text(row).substr(0, 14) != "Device timeout") ++row;
    // Reaching 24 means the search ended without finding the report.
    EXPECT_LT(row, 24);
    EXPECT_EQ(r.pc->row_text(row + 2), std::string(80, ' '));  // no pause
}

// Every failure ending, from wherever it comes: its report, its status, and
// the machine as the program found it (vectors, Ctrl-Break checking, the
// cursor's shape, the memory arena).
TEST(FailureReport, EveryFailureEndingGivesTheMachineBack) {
    struct Case {
        const char* name;
        // The pointer is passed by reference because the setup runs before the machine exists. A
        // callback that captures it sees the address stored later, not the null it holds at this
        // point.
        std::function<void(Config&, EmulatedPc*&)> setup;
        uint8_t status;
        // Null for the one case whose standard output is itself the failing device; there the
        // status and the restored machine are all that can be checked.
        const char* report;  // where standard output can take it
    } cases[] = {
        // clang-format off
        {"division by zero",
         [](Config& c, EmulatedPc*& seen) {
             // Removes the default "yn", so that the program's first request for a key goes to the
             // source and raises the interrupt.
             c.keys = {};
             c.key_source = [&seen](std::vector<uint16_t>&, bool) { return seen->raise_interrupt(0x00); };
         },
         11, "\r\nDivision by zero in module DOOM     at address "},
        {"overflow",
         [](Config& c, EmulatedPc*& seen) {
             c.keys = {};
             c.key_source = [&seen](std::vector<uint16_t>&, bool) { return seen->raise_interrupt(0x04); };
         },
         6, "\r\nOverflow in module DOOM     at address "},
        {"Ctrl+C in the line", [](Config& c, EmulatedPc*&) { c.keys = {typed("yyabc"), {keys::ctrl_c}}; },
         1, "doom *Break*"},
        {"standard input ends in the line",
         [](Config& c, EmulatedPc*&) { c.standard_input = Device::file("yyabc"); }, 62,
         "\r\nInput past end of file in module DOOM     at address "},
        {"standard input fails", [](Config& c, EmulatedPc*&) { c.standard_input = Device::failing(0x02); },
         24, "\r\nDevice timeout in module DOOM     at address "},
        {"standard output fails", [](Config& c, EmulatedPc*&) { c.standard_output = Device::failing(0x0A); },
         25, nullptr},
        {"a command line too long to hand over",
         [](Config& c, EmulatedPc*&) { c.command_tail = " " + std::string(117, 'X'); }, 5,
         "\r\nIllegal function call in module DOOM     at address "},
        {"a COMSPEC too long to start",
         [](Config& c, EmulatedPc*&) { c.environment = {"COMSPEC=C:\\" + std::string(125, 'A')}; }, 5,
         "\r\nIllegal function call in module DOOM     at address "},
        {"the interpreter not found",
         [](Config& c, EmulatedPc*&) { c.exec = [](EmulatedPc&, const ExecRequest&) { return DosError::file_not_found; }; },
         5, "\r\nIllegal function call in module DOOM     at address "},
        {"too little memory for the interpreter",
         [](Config& c, EmulatedPc*&) {
             // The interpreter asks for 0x4000 paragraphs, which is 256 KB, on a machine of 100
             // KB, so it cannot fit however much the program gives back.
             c.memory_kb = 100;
             c.interpreter_paragraphs = 0x4000;
         },
         7, "\r\nOut of memory in module DOOM     at address "},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config config;
        // These defaults are set before the case's setup runs, so that a case can replace any of
        // them, such as the keys or the standard output.
        config.keys = {typed("yn")};
        config.standard_output = Device::file();
        config.break_checking = 1;
        // A shape unlike the 0x0607 a mode set gives, so a program that merely put back the usual
        // cursor would be found out.
        config.cursor_shape = 0x0B0C;
        EmulatedPc* seen = nullptr;
        c.setup(config, seen);
        // Taken after the setup, when the configuration has its final form, and before the machine
        // runs.
        auto before = vectors_before(config);
        EmulatedPc pc(config);
        seen = &pc;
        Ending ending = pc.run(run_program);
        EXPECT_EQ(ending.kind, Ending::Kind::terminated);
        EXPECT_EQ(ending.status, c.status);
        if (c.report != nullptr) {
            EXPECT_NE(pc.standard_output().find(c.report), std::string::npos)
                << pc.standard_output();
            // The farewell belongs to a normal ending. Its absence shows that the failure left at
            // once instead of printing a report and carrying on.
            EXPECT_EQ(pc.standard_output().find("Hope you enjoyed"), std::string::npos);
        }
        // From here on the checks are the same for every case: whichever way the program failed,
        // all that it changed for its own use has to be put back.
        EXPECT_EQ(vectors_of(pc), before);
        EXPECT_EQ(pc.break_checking(), 1);
        EXPECT_TRUE(pc.cursor_visible());
        EXPECT_EQ(pc.cursor_shape(), 0x0B0C);
        EXPECT_TRUE(pc.arena_consistent());
    }
}

}  // namespace
}  // namespace corvane::testing
