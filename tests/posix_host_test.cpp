// The POSIX host's own decisions: what the arguments ask for, the command tail
// from them, the interpreter the host runs and the device information of host
// descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/posix/arguments.h"
#include "platform/posix/dos_command_line.h"
#include "platform/posix/host_command.h"
#include "platform/posix/host_handles.h"
#include "tests/pseudo_terminal.h"

namespace corvane::posix {
namespace {

CommandTail tail_of(std::vector<std::string> arguments) {
    std::vector<const char*> argv{"corvane"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return dos_command_tail(int(argv.size()), argv.data());
}

TEST(CommandTail, IsBuiltAsDosStoresATypedLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::string tail;
    };
    const Case cases[] = {
        {{}, ""},
        {{"-opt", "x"}, " -opt x"},
        {{""}, " "},
        {{"a b", "\tc"}, " a b \tc"},
        {{std::string(125, 'w')},
         " " + std::string(125, 'w')},  // 126 characters: the most DOS holds
    };
    for (const Case& c : cases) {
        CommandTail tail = tail_of(c.arguments);
        EXPECT_EQ(tail.text, c.tail);
        EXPECT_EQ(tail.error, "");
    }
}

TEST(CommandTail, ALineDosCannotCarryIsRefusedNotCut) {
    const std::vector<std::string> refused[] = {
        {std::string(126, 'w')},  // 127 characters with the blank
        {std::string(60, 'a'), std::string(65, 'b')},
        {"-warp", "1\r2"},  // a carriage return would end the tail early
    };
    for (const auto& arguments : refused) {
        CommandTail tail = tail_of(arguments);
        EXPECT_NE(tail.error, "");
        EXPECT_EQ(tail.text, "");
    }
}

TEST(Arguments, HelpAndVersionAloneAreCorvanesAndDashDashHandsOnTheRest) {
    struct Case {
        std::vector<std::string> arguments;
        Request request;
        std::string tail;  // for a run
    };
    const Case cases[] = {
        {{}, Request::run, ""},
        {{"--help"}, Request::help, ""},
        {{"--version"}, Request::version, ""},
        // Not alone, or not exactly: the game's.
        {{"--help", "-warp"}, Request::run, " --help -warp"},
        {{"-warp", "--version"}, Request::run, " -warp --version"},
        {{"--HELP"}, Request::run, " --HELP"},
        {{"-h"}, Request::run, " -h"},
        {{"--help="}, Request::run, " --help="},
        // A leading "--" hands on all behind it; elsewhere it is the game's.
        {{"--"}, Request::run, ""},
        {{"--", "--help"}, Request::run, " --help"},
        {{"--", "--version", "-warp"}, Request::run, " --version -warp"},
        {{"--", "--"}, Request::run, " --"},
        {{"-warp", "--"}, Request::run, " -warp --"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"corvane"};
        for (const std::string& argument : c.arguments) argv.push_back(argument.c_str());
        const Invocation invocation = invocation_of(int(argv.size()), argv.data());
        const std::string name = testing::PrintToString(c.arguments);
        EXPECT_EQ(invocation.request, c.request) << name;
        if (c.request != Request::run) continue;
        const CommandTail tail =
            dos_command_tail(int(argv.size()), argv.data(), false, invocation.first_game_argument);
        EXPECT_EQ(tail.text, c.tail) << name;
        EXPECT_EQ(tail.error, "") << name;
    }
}

std::vector<std::string> names_of(const std::vector<std::string>& entries) {
    std::vector<std::string> names;
    for (const std::string& entry : entries) names.push_back(entry.substr(0, entry.find('=')));
    return names;
}

TEST(Environment, KeepsEntriesInOrderUntilTheBlockIsFull) {
    // With NO87= the block is exactly full: the closing byte, 16 for COMSPEC, BIG and 6.
    std::string big = "BIG=" + std::string(max_environment_bytes - 1 - 16 - 6 - 1 - 4, 'x');
    const char* host[] = {"COMSPEC=/bin/sh", big.c_str(), "LATE=0123456789abcdefghij",
                          "NO87=", nullptr};
    Environment environment = dos_environment(host);
    EXPECT_EQ(names_of(environment.entries), (std::vector<std::string>{"COMSPEC", "BIG", "NO87"}));
    EXPECT_EQ(environment.entries[1], big);
    EXPECT_EQ(names_of(environment.skipped), (std::vector<std::string>{"LATE"}));
}

TEST(Interpreter, CommandComInAnyDirectoryAndCaseIsTheHostShell) {
    struct Case {
        const char* dos_path;
        bool default_interpreter;
    };
    const Case cases[] = {
        {"\\COMMAND.COM", true},    {"C:\\DOS\\command.com", true}, {"C:Command.Com", true},
        {"/opt/COMMAND.COM", true}, {"COMMAND.COM", true},          {"C:\\4DOS.COM", false},
        {"\\COMMAND.COMX", false},  {"\\XCOMMAND.COM", false},      {"COMMAND.COM\\", false},
        {"/bin/bash", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names_default_interpreter(c.dos_path), c.default_interpreter) << c.dos_path;
}

TEST(Interpreter, GetsTheTextBehindTheSwitch) {
    struct Case {
        const char* dos_path;
        const char* tail;
        HostCommand command;
    };
    const Case cases[] = {
        {"\\COMMAND.COM", "/C RIDAZID -warp 1", {"/bin/sh", {"-c", "RIDAZID -warp 1"}}},
        {"C:\\COMMAND.COM", "/C RIDAZID ", {"/bin/sh", {"-c", "RIDAZID "}}},
        {"/usr/local/bin/shell",
         "/C RIDAZID -OPT X",
         {"/usr/local/bin/shell", {"/C", "RIDAZID -OPT X"}}},
        {"\\COMMAND.COM", "", {"/bin/sh", {}}},  // an empty tail starts the interpreter on its own
    };
    for (const Case& c : cases) {
        HostCommand command = host_command_for(c.dos_path, c.tail);
        EXPECT_EQ(command.program, c.command.program) << c.tail;
        EXPECT_EQ(command.arguments, c.command.arguments) << c.tail;
    }
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/corvane-host-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string file(const std::string& name, const std::string& text, mode_t mode) {
        std::string path = dir_ + "/" + name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
        ::close(fd);
        return path;
    }
    std::string dir_;
};

using RunHostCommand = TempDir;

TEST_F(RunHostCommand, ReportsAProgramThatCannotStartAsADosError) {
    std::string plain = file("plain", "#!/bin/sh\n", 0644);
    std::string junk = file("junk",
                            std::string("\x7F"
                                        "ELF\x01\x02",
                                        6),
                            0755);
    EXPECT_EQ(run_host_command({dir_ + "/missing", {}}), DosError::file_not_found);
    EXPECT_EQ(run_host_command({plain, {}}), DosError::file_not_found);  // not executable
    EXPECT_EQ(run_host_command({dir_, {}}), DosError::file_not_found);   // a directory
    const DosError junk_error = run_host_command({junk, {}});
    EXPECT_NE(junk_error, DosError::none);
    EXPECT_NE(junk_error, DosError::not_enough_memory);
}

TEST_F(RunHostCommand, WaitsForTheProgramAndIgnoresItsStatus) {
    std::string out = dir_ + "/out";
    std::string script = file(
        "script", "#!/bin/sh\nsleep 0.2\nprintf '%s|' \"$@\" > \"" + out + "\"\nexit 3\n", 0755);
    EXPECT_EQ(run_host_command({script, {"/C", "RIDAZID -x  y"}}), DosError::none);
    int fd = ::open(out.c_str(), O_RDONLY);  // written before the wait ended
    ASSERT_GE(fd, 0);
    char text[64] = {};
    EXPECT_GT(::read(fd, text, sizeof text - 1), 0);
    ::close(fd);
    EXPECT_STREQ(text, "/C|RIDAZID -x  y|");
}

TEST_F(TempDir, DeviceInformationFollowsTheDescriptor) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    int regular = ::open(file("f", "", 0644).c_str(), O_RDONLY);
    int null = ::open("/dev/null", O_RDWR);
    const PseudoTerminalPair pair = open_pseudo_terminal();
    const int terminal = pair.master;
    const int terminal_side = pair.side;
    ASSERT_GE(terminal_side, 0);

    struct Case {
        const char* what;
        int fd;
        uint16_t information;
    };
    const Case cases[] = {
        {"terminal", terminal_side, 0x80D3}, {"pipe", pipe_ends[0], 0x0002},
        {"pipe", pipe_ends[1], 0x0002},      {"socket", sockets[0], 0x0002},
        {"file", regular, 0x0002},           {"/dev/null", null, 0x8084},
    };
    for (const Case& c : cases) EXPECT_EQ(device_information_of(c.fd), c.information) << c.what;
    for (int fd : {pipe_ends[0], pipe_ends[1], sockets[0], sockets[1], regular, null, terminal,
                   terminal_side})
        ::close(fd);
}

TEST(HostTransfers, AClosedReaderIsAWriteFailureNotAKill) {
    struct sigaction previous {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    ::close(pipe_ends[0]);
    const uint8_t text[] = "doom";
    EXPECT_EQ(write_descriptor(pipe_ends[1], text, 4), -1);
    ::close(pipe_ends[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
}

TEST(HostTransfers, LongWritesArriveWhole) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    ::fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK);  // as a caller might leave it
    std::vector<uint8_t> text(65000);
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = uint8_t(i * 7);
    std::vector<uint8_t> received;
    pid_t reader = ::fork();
    if (reader == 0) {  // drains slowly, so the writer meets a full pipe
        ::close(pipe_ends[1]);
        uint8_t buffer[4096];
        ssize_t got = 0;
        std::vector<uint8_t> all;
        while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
            all.insert(all.end(), buffer, buffer + got);
            ::usleep(1000);
        }
        ::_exit(all == text ? 0 : 1);
    }
    ::close(pipe_ends[0]);
    EXPECT_EQ(write_descriptor(pipe_ends[1], text.data(), uint16_t(text.size())), 65000);
    ::close(pipe_ends[1]);
    int status = 0;
    ::waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace corvane::posix
