// The whole program through redirected standard input and output, byte for
// byte, as a batch file or a pipe would see it.
#include <gtest/gtest.h>

#include "tests/program_rig.h"

namespace corvane::testing {
namespace {

const std::string opening =
    "Corvane v1.0\r\n"
    "(C) 2026 Corvane makers\r\n"
    "\r\n"
    "The Command line is as follows:\r\n";
const std::string questions =
    "\r\n"
    "Would you like to run DOOM?\r\n";
const std::string farewell = "Hope you enjoyed that game of doom! :)\r\n";

TEST(Program, ThroughPipes) {
    struct Case {
        const char* name;
        std::string tail, input, output;
        std::vector<std::string> commands;  // what the interpreter received behind the count
    } cases[] = {
        // clang-format off
        {"a new command line", " -old", "yy-warp 1\r",
         opening + "doom -OLD\r\n" + questions + "Would you like to modify the command line?\r\n" +
             "\r\n"
             " ----------------- Old command line ----------------- \r\n"
             "doom -OLD\r\n"
             "\r\n"
             " ----------------- New command line ----------------- \r\n"
             "doom -warp 1\r\n"
             "\r\n"
             "\r\n"
             "\r\n" +
             farewell,
         {"/C RIDAZID -warp 1"}},
        {"the command line kept", " -nomonsters", "yn",
         opening + "doom -NOMONSTERS\r\n" + questions + "Would you like to modify the command line?\r\n" +
             "\r\n\r\n" + farewell,
         {"/C RIDAZID -NOMONSTERS"}},
        {"keys that mean nothing, then Y", "", "x\r Yn",
         opening + "doom \r\n" + questions + "Would you like to modify the command line?\r\n" +
             "\r\n\r\n" + farewell,
         {"/C RIDAZID "}},
        {"no", "", "n", opening + "doom \r\n" + questions + "\r\n", {}},
        {"input ends at the first question", "", "", opening + "doom \r\n" + questions, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Config config;
        config.command_tail = c.tail;
        config.standard_input = Device::file(c.input);
        config.standard_output = Device::file();
        Outcome r = run_whole(config);
        EXPECT_EQ(r.ending.kind, Ending::Kind::terminated) << c.name;
        EXPECT_EQ(r.ending.status, 0) << c.name;
        EXPECT_EQ(r.pc->standard_output(), c.output) << c.name;
        std::vector<std::string> commands;
        for (const ExecRequest& e : r.pc->execs()) commands.push_back(e.command_tail);
        EXPECT_EQ(commands, c.commands) << c.name;
        EXPECT_EQ(r.pc->row_text(0), std::string(80, ' ')) << c.name;  // nothing on the screen
    }
}

}  // namespace
}  // namespace corvane::testing
