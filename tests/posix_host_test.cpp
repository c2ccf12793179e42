// The POSIX host's own decisions: the command tail from the arguments, the
// interpreter the host runs, the keys of terminal bytes and the device
// information of host descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/posix/dos_command_line.h"
#include "platform/posix/host_command.h"
#include "platform/posix/host_handles.h"
#include "platform/posix/tty_keyboard.h"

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
    EXPECT_EQ(run_host_command({dir_ + "/missing", {}}), dos_file_not_found);
    EXPECT_EQ(run_host_command({plain, {}}), dos_file_not_found);  // not executable
    EXPECT_EQ(run_host_command({dir_, {}}), dos_file_not_found);   // a directory
    uint16_t junk_error = run_host_command({junk, {}});
    EXPECT_NE(junk_error, 0);
    EXPECT_NE(junk_error, dos_not_enough_memory);
}

TEST_F(RunHostCommand, WaitsForTheProgramAndIgnoresItsStatus) {
    std::string out = dir_ + "/out";
    std::string script = file(
        "script", "#!/bin/sh\nsleep 0.2\nprintf '%s|' \"$@\" > \"" + out + "\"\nexit 3\n", 0755);
    EXPECT_EQ(run_host_command({script, {"/C", "RIDAZID -x  y"}}), 0);
    int fd = ::open(out.c_str(), O_RDONLY);  // written before the wait ended
    ASSERT_GE(fd, 0);
    char text[64] = {};
    EXPECT_GT(::read(fd, text, sizeof text - 1), 0);
    ::close(fd);
    EXPECT_STREQ(text, "/C|RIDAZID -x  y|");
}

TEST(TerminalKeys, BytesBecomeTheKeysThatTypeThem) {
    struct Case {
        uint8_t byte;
        uint16_t keystroke;
    };
    const Case cases[] = {
        {'y', 0x1579},  {'Y', 0x1559},  {' ', 0x3920},  {'-', 0x0C2D},  {'1', 0x0231},
        {0x0D, 0x1C0D}, {0x08, 0x0E08}, {0x7F, 0x0E08}, {0x1B, 0x011B}, {0x09, 0x0F09},
        {0x03, 0x2E03}, {0x01, 0x1E01}, {0x1A, 0x2C1A}, {0x00, 0x0300},  // Ctrl+@ is Ctrl+2, never
                                                                         // the Ctrl+Break word
                                                                         // 0000h
    };
    for (const Case& c : cases) EXPECT_EQ(keystroke_of_byte(c.byte), c.keystroke) << int(c.byte);
}

TEST_F(TempDir, DeviceInformationFollowsTheDescriptor) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    int regular = ::open(file("f", "", 0644).c_str(), O_RDONLY);
    int null = ::open("/dev/null", O_RDWR);
    int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    int terminal_side = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);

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

// A pseudo-terminal standing in for the terminal on standard input.
class TerminalOnStandardInput : public ::testing::Test {
protected:
    void SetUp() override {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        terminal_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal_, 0);
        ASSERT_EQ(::tcgetattr(terminal_, &found_), 0);
        saved_stdin_ = ::dup(STDIN_FILENO);
        ASSERT_EQ(::dup2(terminal_, STDIN_FILENO), STDIN_FILENO);
    }
    void TearDown() override {
        leave_raw_mode();
        ::dup2(saved_stdin_, STDIN_FILENO);
        ::close(saved_stdin_);
        ::close(terminal_);
        ::close(master_);
    }
    termios mode() {
        termios now{};
        ::tcgetattr(terminal_, &now);
        return now;
    }
    static bool same(const termios& a, const termios& b) {
        return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
               a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN];
    }
    int master_ = -1, terminal_ = -1, saved_stdin_ = -1;
    termios found_{};
};

TEST_F(TerminalOnStandardInput, RawKeysThenTheModeFoundIsBack) {
    EXPECT_TRUE(keyboard_present());
    enter_raw_mode();
    termios raw = mode();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);

    // Typed before the read, with Enter, Ctrl+C and the terminal's Backspace:
    // each byte one key, nothing turned into a signal or a line end.
    ASSERT_EQ(::write(master_, "y\r\x03\x7F", 4), 4);
    std::vector<uint16_t> keys;
    while (keys.size() < 4 && read_terminal_keys(keys, true)) {
    }
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x1579, 0x1C0D, 0x2E03, 0x0E08}));
    keys.clear();
    EXPECT_TRUE(read_terminal_keys(keys, false));  // nothing typed: none, after a short wait
    EXPECT_TRUE(keys.empty());

    leave_raw_mode();
    EXPECT_TRUE(same(mode(), found_));
    enter_raw_mode();  // again after a hand-off
    EXPECT_FALSE(same(mode(), found_));
}

TEST_F(TerminalOnStandardInput, ASignalThatEndsTheProgramPutsTheModeBack) {
    for (int signal_number : {SIGTERM, SIGHUP, SIGSEGV}) {
        pid_t child = ::fork();
        if (child == 0) {
            enter_raw_mode();
            ::raise(signal_number);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
        EXPECT_TRUE(same(mode(), found_)) << signal_number;
    }
}

}  // namespace
}  // namespace corvane::posix
