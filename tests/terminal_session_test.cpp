// The terminal on a pseudo-terminal whose other side plays the terminal:
// raw mode and back, the start-up answers among keys typed ahead, keys, and
// the terminal put back by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/posix/terminal.h"
#include "tests/pseudo_terminal.h"

namespace corvane::posix {
namespace {

class PseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        const PseudoTerminalPair pair = open_pseudo_terminal();
        master_ = pair.master;
        side_ = pair.side;
        ASSERT_GE(master_, 0);
        ASSERT_GE(side_, 0);
        ASSERT_EQ(::tcgetattr(side_, &found_), 0);
        terminal_.attach(side_, true);
    }
    void TearDown() override {
        terminal_.leave_raw();
        ::close(side_);
        ::close(master_);
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // What the program has written to the terminal so far.
    std::string shown() {
        std::string bytes;
        char buffer[256];
        for (;;) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) break;
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.append(buffer, std::size_t(got));
        }
        return bytes;
    }
    std::vector<uint16_t> keys(std::size_t count) {
        std::vector<uint16_t> keys;
        while (keys.size() < count && terminal_.read_keys(keys, true)) {
        }
        return keys;
    }
    termios mode() const {
        termios now{};
        ::tcgetattr(side_, &now);
        return now;
    }
    static bool same(const termios& a, const termios& b) {
        return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
               a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN];
    }

    int master_ = -1, side_ = -1;
    termios found_{};
    Terminal terminal_;
};

TEST_F(PseudoTerminal, RawKeysThenTheModeFoundIsBack) {
    terminal_.enter_raw();
    const termios raw = mode();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);

    // Enter, Ctrl+C and Backspace stay keys: no line end, no signal.
    type("y\r\x03\x7F\x1B[D");
    EXPECT_EQ(keys(5), (std::vector<uint16_t>{0x1579, 0x1C0D, 0x2E03, 0x0E08, 0x4B00}));
    std::vector<uint16_t> none;
    EXPECT_TRUE(terminal_.read_keys(none, false));  // nothing typed: none, after a short wait
    EXPECT_TRUE(none.empty());

    terminal_.leave_raw();
    EXPECT_TRUE(same(mode(), found_));
    terminal_.enter_raw();  // again after a hand-off
    EXPECT_FALSE(same(mode(), found_));
}

TEST_F(PseudoTerminal, StartUpAnswersAreTakenAndKeysTypedAheadKeptInOrder) {
    terminal_.enter_raw();
    // Typed before the answers and between them; after them, a Shift+F3 that
    // looks like a cursor report.
    type(
        "ab\x1B[?1u"
        "c\x1B[12;34R\x1B[1;2R");
    const TerminalAnswers answers = terminal_.query(2000);
    EXPECT_EQ(shown(),
              "\x1B"
              "7\x1B[?u\x1B[6n");
    EXPECT_TRUE(answers.cursor_found);
    EXPECT_EQ(answers.cursor_row, 11);
    EXPECT_EQ(answers.cursor_column, 33);
    EXPECT_TRUE(answers.kitty_keyboard);
    EXPECT_EQ(keys(4), (std::vector<uint16_t>{0x1E61, 0x3062, 0x2E63, 0x5600}));
}

// The cursor's shape asked with DECRQSS: the answer (DCS 1 $ r Ps SP q ST)
// is taken, one that knows no such request (DCS 0 $ r ST) leaves it unknown,
// and neither is a key.
TEST_F(PseudoTerminal, TheCursorShapeAnswerIsTakenAndIsNoKey) {
    struct Case {
        const char* answer;
        int style;
    };
    const Case cases[] = {
        {"\x1BP1$r2 q\x1B\\", 2},
        {"\x1BP1$r6 q\x1B\\", 6},
        {"\x1BP0$r\x1B\\", -1},
    };
    terminal_.enter_raw();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.answer));
        type(std::string("a") + c.answer + "b\x1B[3;4R");
        const TerminalAnswers answers = terminal_.query(2000, true);
        EXPECT_EQ(shown(),
                  "\x1B"
                  "7\x1B[?u\x1BP$q q\x1B\\\x1B[6n");
        EXPECT_TRUE(answers.cursor_found);
        EXPECT_EQ(answers.cursor_style, c.style);
        EXPECT_EQ(keys(2), (std::vector<uint16_t>{0x1E61, 0x3062}));
    }
}

TEST_F(PseudoTerminal, ATerminalThatDoesNotAnswerIsWaitedForAShortWhile) {
    terminal_.enter_raw();
    type("y");
    const TerminalAnswers answers = terminal_.query(100);
    EXPECT_FALSE(answers.cursor_found);
    EXPECT_FALSE(answers.kitty_keyboard);
    EXPECT_EQ(keys(1), (std::vector<uint16_t>{0x1579}));
}

// The cursor position is asked again after a command only of a terminal that
// answered at start-up; one named dumb is asked nothing at all.
TEST_F(PseudoTerminal, ATerminalThatDidNotAnswerIsNotAskedAgain) {
    terminal_.enter_raw();
    const char answer[] = "\x1B[3;4R";
    int row = -1, column = -1;

    ASSERT_EQ(::write(master_, answer, sizeof answer - 1), ssize_t(sizeof answer - 1));
    EXPECT_TRUE(terminal_.query(2000).cursor_found);
    EXPECT_EQ(shown(),
              "\x1B"
              "7\x1B[?u\x1B[6n");
    ASSERT_EQ(::write(master_, answer, sizeof answer - 1), ssize_t(sizeof answer - 1));
    EXPECT_TRUE(terminal_.query_cursor(2000, row, column));
    EXPECT_EQ(shown(), "\x1B[6n");
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 3);

    Terminal silent;
    silent.attach(side_, true);
    EXPECT_FALSE(silent.query(50).cursor_found);
    EXPECT_EQ(shown(),
              "\x1B"
              "7\x1B[?u\x1B[6n");
    EXPECT_FALSE(silent.query_cursor(60000, row, column));  // at once, unasked
    EXPECT_EQ(shown(), "");

    Terminal dumb;
    dumb.attach(side_, true);
    dumb.ask_nothing();
    EXPECT_FALSE(dumb.query_cursor(60000, row, column));
    EXPECT_EQ(shown(), "");
}

// st reads the kitty keyboard question, CSI ? u, as CSI u: restore the saved
// cursor (1;1 unless something saved another). Read so, the questions must
// leave the cursor where it was, and the position asked for must be that one.
TEST_F(PseudoTerminal, TheStartUpQuestionsMoveNoCursorWhereCsiUIsRestoreCursor) {
    terminal_.enter_raw();
    type("\x1B[11;21R");  // the answer st gives to DSR 6n after the questions
    EXPECT_TRUE(terminal_.query(2000).cursor_found);
    std::string asked = shown();
    for (std::size_t at; (at = asked.find("\x1B[?u")) != std::string::npos;)
        asked.replace(at, 4,
                      "\x1B"
                      "8");  // DECRC, as st takes it

    VTerm* st = vterm_new(25, 80);
    vterm_screen_reset(vterm_obtain_screen(st), 1);
    const std::string shell =
        "\x1B[5;1H\x1B"
        "7\x1B[11;21H";  // a cursor saved by another, then mid-screen
    vterm_input_write(st, shell.data(), shell.size());
    vterm_input_write(st, asked.data(), asked.size());
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(st), &cursor);
    vterm_free(st);
    EXPECT_EQ(cursor.row, 10);
    EXPECT_EQ(cursor.col, 20);
}

// A bracketed paste is read in one go but handed to the program a key at a
// time, so that the line takes what fits of it character by character. Once
// the program has beeped for a pasted key (the line refused it), the rest of
// that paste is dropped, also what of it is still to come; typed keys before
// and after it come as they were typed, together.
TEST_F(PseudoTerminal, APasteComesAKeyAtATimeAndIsCutWholeAtARefusal) {
    terminal_.enter_raw();
    type("xy\x1B[200~abc\x1B[201~z\x1B[200~def");
    std::vector<uint16_t> got;
    EXPECT_TRUE(terminal_.read_keys(got, true));
    EXPECT_EQ(got, (std::vector<uint16_t>{0x2D78, 0x1579}));  // x y
    got.clear();
    EXPECT_TRUE(terminal_.read_keys(got, true));
    EXPECT_EQ(got, (std::vector<uint16_t>{0x1E61}));  // a
    terminal_.program_beeped();                       // b and c never come
    got.clear();
    EXPECT_TRUE(terminal_.read_keys(got, true));
    EXPECT_EQ(got, (std::vector<uint16_t>{0x2C7A}));  // z, typed
    got.clear();
    EXPECT_TRUE(terminal_.read_keys(got, true));
    EXPECT_EQ(got, (std::vector<uint16_t>{0x2064}));  // d, of the next paste
    terminal_.program_beeped();
    type("gh\x1B[201~w");  // the rest of the cut paste, then a typed key
    got.clear();
    EXPECT_TRUE(terminal_.read_keys(got, true));
    EXPECT_EQ(got, (std::vector<uint16_t>{0x1177}));  // w
    // A beep for typed keys cuts nothing.
    type("k\x1B[200~l\x1B[201~");
    got.clear();
    EXPECT_TRUE(terminal_.read_keys(got, true));
    EXPECT_EQ(got, (std::vector<uint16_t>{0x256B}));  // k
    terminal_.program_beeped();                       // for the typed k: the paste behind it stays
    got.clear();
    EXPECT_TRUE(terminal_.read_keys(got, true));
    EXPECT_EQ(got, (std::vector<uint16_t>{0x266C}));  // l
    EXPECT_EQ(shown(), "");                           // the dropped rest beeped nothing of its own
}

TEST_F(PseudoTerminal, EscAloneAndAKeyWithoutAPcKey) {
    terminal_.enter_raw();
    type("\x1B");
    EXPECT_EQ(keys(1), (std::vector<uint16_t>{0x011B}));  // after the Esc timeout
    type(
        "\xE2\x82\xAC"
        "n");  // the euro sign: dropped with a beep
    EXPECT_EQ(keys(1), (std::vector<uint16_t>{0x316E}));
    EXPECT_EQ(shown(), "\a");
}

TEST_F(PseudoTerminal, SigintIsCtrlBreak) {
    terminal_.enter_raw();
    ::raise(SIGINT);
    EXPECT_EQ(keys(1), (std::vector<uint16_t>{0x0000}));
}

TEST_F(PseudoTerminal, ASignalThatEndsTheProgramPutsTheTerminalBack) {
    for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV}) {
        pid_t child = ::fork();
        if (child == 0) {
            terminal_.enter_raw();
            terminal_.set_restore_sequence("\x1B[r\x1B[?25h");
            ::raise(signal_number);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
        EXPECT_TRUE(same(mode(), found_)) << signal_number;
        EXPECT_EQ(shown(), "\x1B[r\x1B[?25h") << signal_number;
    }
}

}  // namespace
}  // namespace corvane::posix
