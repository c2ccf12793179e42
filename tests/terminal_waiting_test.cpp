// Waiting for keys on a pseudo-terminal costs the host nothing: the waits are
// counted and acted in through the waiting seam, so that a key is typed just
// as the program goes to sleep, and nothing is timed.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "launcher/program.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/keys.h"
#include "platform/posix/descriptor_wait.h"
#include "platform/posix/terminal.h"
#include "platform/posix/terminal_screen.h"
#include "platform/posix/terminal_signals.h"
#include "tests/pseudo_terminal.h"

namespace corvane::posix {
namespace {

// What the observer does in each wait: the limits seen, and on each sleep
// (a wait without a limit) what the terminal was sent since the last one and
// the next of the bytes to type. Plain data: the observer is a function.
struct Waits {
    int master = -1;
    std::vector<int> limits;
    std::vector<std::string> to_type;  // one entry per sleep
    std::vector<std::string> shown;    // what each sleep found written before it
    int signal_in_sleep = 0;           // raised in the first sleep instead, when set
    std::string pending;
    int looks = 0;  // looks since the last sleep
};
Waits waits;

std::string drain(int master) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0) break;
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        bytes.append(buffer, std::size_t(got));
    }
    return bytes;
}

void observe(int limit_ms) {
    waits.limits.push_back(limit_ms);
    waits.pending += drain(waits.master);
    // A look is no sleep; but a program that only looks, again and again,
    // gets its key too, so that the counts below fail rather than the run hang.
    waits.looks = limit_ms < 0 ? 0 : waits.looks + 1;
    if (limit_ms >= 0 && waits.looks < 100) return;
    waits.looks = 0;
    waits.shown.push_back(waits.pending);
    waits.pending.clear();
    if (waits.signal_in_sleep != 0) {
        // Just before the sleep begins: the signal must still wake it.
        const int signal_number = waits.signal_in_sleep;
        waits.signal_in_sleep = 0;
        ::raise(signal_number);
        return;
    }
    if (waits.shown.size() > waits.to_type.size()) return;
    const std::string& bytes = waits.to_type[waits.shown.size() - 1];
    ssize_t put = ::write(waits.master, bytes.data(), bytes.size());
    (void)put;
}

int count(const std::vector<int>& limits, int limit) {
    int n = 0;
    for (int l : limits) n += l == limit;
    return n;
}

class Waiting : public ::testing::Test {
protected:
    void SetUp() override {
        const PseudoTerminalPair pair = open_pseudo_terminal();
        ASSERT_GE(pair.master, 0);
        ASSERT_GE(pair.side, 0);
        master_ = pair.master;
        side_ = pair.side;
        terminal_.attach(side_, true);
        terminal_.enter_raw();
        waits = Waits{};
        waits.master = master_;
        // Should a sleep ever miss what wakes it, the test ends rather than hangs.
        ::alarm(20);
        observe_waits(observe);
    }
    void TearDown() override {
        observe_waits(nullptr);
        ::alarm(0);
        terminal_.leave_raw();
        ::close(side_);
        ::close(master_);
    }

    int master_ = -1, side_ = -1;
    Terminal terminal_;
};

TEST_F(Waiting, ALookDoesNotWaitAndAWaitSleepsUntilTheKey) {
    std::vector<uint16_t> keys;
    EXPECT_TRUE(terminal_.read_keys(keys, false));
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(waits.limits, (std::vector<int>{0}));

    waits.limits.clear();
    waits.to_type = {"y"};
    EXPECT_TRUE(terminal_.read_keys(keys, true));
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x1579}));
    EXPECT_EQ(waits.limits, (std::vector<int>{-1}));  // one sleep, woken by the key
}

TEST_F(Waiting, AnEscAloneIsTheOnlyTimedWait) {
    waits.to_type = {"\x1B"};
    std::vector<uint16_t> keys;
    EXPECT_TRUE(terminal_.read_keys(keys, true));
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x011B}));
    EXPECT_EQ(waits.limits, (std::vector<int>{-1, 50}));
}

// A signal that comes after the last look at its flag and before the sleep
// begins still wakes the sleep.
TEST_F(Waiting, ASignalJustBeforeTheSleepWakesIt) {
    waits.signal_in_sleep = SIGINT;
    std::vector<uint16_t> keys;
    EXPECT_TRUE(terminal_.read_keys(keys, true));
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x0000}));  // Ctrl+Break

    keys.clear();
    waits.signal_in_sleep = SIGWINCH;
    EXPECT_TRUE(terminal_.read_keys(keys, true));
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(take_resized());
}

// Read in one go, handed out a key at a time: one sleep, no look.
TEST_F(Waiting, APasteIsReadInOneGo) {
    const std::string text(255, 'a');
    waits.to_type = {"\x1B[200~" + text + "\x1B[201~"};
    std::vector<uint16_t> keys;
    while (keys.size() < 255 && terminal_.read_keys(keys, true)) {
    }
    EXPECT_EQ(keys, std::vector<uint16_t>(255, 0x1E61));
    EXPECT_EQ(waits.limits, (std::vector<int>{-1}));
}

// The whole program at the questions, in the line and at the exit pause, as
// the native program wires it: one sleep per key, no timed wait, and nothing
// drawn while nothing changes; the beep (Up in the line) is one byte.
TEST_F(Waiting, TheProgramSleepsOncePerKeyAndBeepsInOneByte) {
    emulated::Config config;
    config.command_tail = " -warp 1";
    TerminalScreen screen(terminal_, {Colours::ansi16, true}, false);
    emulated::EmulatedPc* machine = nullptr;
    config.key_source = [&](std::vector<uint16_t>& keys, bool wait) {
        screen.flush(*machine, true);
        return terminal_.read_keys(keys, wait);
    };
    config.before_scroll = [&](const emulated::ScrollEvent& scroll) {
        return screen.before_scroll(*machine, scroll);
    };
    config.before_beep = [&] { screen.beep(); };
    // y, y, a line of "ab", Up (a beep), Ctrl+C (the break), a key for the pause.
    waits.to_type = {"y", "y", "a", "b", "\x1B[A", "\x03", "x"};
    emulated::EmulatedPc pc(config);
    machine = &pc;
    screen.start(pc, {}, true);
    const emulated::Ending ending = pc.run(run_program);

    EXPECT_EQ(ending.status, 1);
    EXPECT_EQ(count(waits.limits, -1), 7) << testing::PrintToString(waits.limits);
    EXPECT_EQ(count(waits.limits, -1) + count(waits.limits, 0), int(waits.limits.size()))
        << "a timed wait: " << testing::PrintToString(waits.limits);
    EXPECT_LE(count(waits.limits, 0), 7);
    ASSERT_EQ(waits.shown.size(), 7u);
    EXPECT_EQ(waits.shown[5], "\a");  // after Up: the beep alone
    for (std::size_t i = 1; i < waits.shown.size(); ++i)
        EXPECT_NE(waits.shown[i], "") << "key " << i << " drew nothing";
}

}  // namespace
}  // namespace corvane::posix
