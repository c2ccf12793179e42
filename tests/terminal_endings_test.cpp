// The native corvane on a pseudo-terminal that this test plays: it answers the
// start-up queries, types the keys and sends SIGTERM, SIGHUP or SIGINT while
// the program waits. However the program ends, the terminal must be left as it
// was found: the same termios, and the bytes written give back every mode they
// changed. Also what is typed before the program starts, and the arguments
// that answer without touching the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/pseudo_terminal.h"

extern char** environ;

namespace corvane {
namespace {

constexpr int rows = 25;
constexpr int columns = 80;

// The terminal's modes as the bytes written to it leave them: the modes a
// program may change and must give back, each with the terminal's own default.
class TerminalModes {
public:
    // The DECSCUSR shape the terminal had (0: its default).
    explicit TerminalModes(int found_cursor_style = 0) : found_cursor_style_(found_cursor_style) {}

    void feed(const std::string& bytes) {
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            if (bytes[at] != 0x1B || at + 1 >= bytes.size()) continue;
            const char next = bytes[at + 1];
            if (next == '[') {
                std::size_t end = at + 2;
                while (end < bytes.size() && (uint8_t(bytes[end]) < 0x40 || bytes[end] > 0x7E))
                    ++end;
                if (end >= bytes.size()) return;
                control(bytes.substr(at + 2, end - at - 2), bytes[end]);
                at = end;
            } else if (next == '=' || next == '>') {
                keypad_application_ = next == '=';  // DECKPAM, DECKPNM
            }
        }
    }

    // What the bytes have left changed, or "" when the terminal is as found.
    std::string left_changed() const {
        std::string changed;
        for (const auto& [mode, set] : private_modes_) {
            const bool set_by_default = mode == 25 || mode == 7;  // DECTCEM, DECAWM
            if (set != set_by_default)
                changed += " mode ?" + std::to_string(mode) + (set ? " set" : " reset");
        }
        if (!own_cursor_shape_) changed += " cursor shape";
        if (scroll_region_) changed += " scroll region";
        if (!default_attributes_) changed += " attributes";
        if (kitty_pushed_ != 0) changed += " kitty keys pushed " + std::to_string(kitty_pushed_);
        if (keypad_application_) changed += " keypad";
        return changed;
    }

    int kitty_pushes() const { return kitty_pushes_; }

private:
    static std::vector<int> numbers(const std::string& parameters) {
        std::vector<int> numbers{0};
        for (char c : parameters) {
            if (c == ';')
                numbers.push_back(0);
            else if (c >= '0' && c <= '9')
                numbers.back() = numbers.back() * 10 + (c - '0');
        }
        return numbers;
    }

    void control(const std::string& parameters, char final_byte) {
        // A private marker, < = > or ?, in front of the numbers.
        const char lead = !parameters.empty() && parameters[0] >= '<' ? parameters[0] : 0;
        if (lead == '?' && (final_byte == 'h' || final_byte == 'l')) {
            for (int mode : numbers(parameters.substr(1))) private_modes_[mode] = final_byte == 'h';
        } else if (final_byte == 'q' && !parameters.empty() && parameters.back() == ' ') {
            // DECSCUSR - Set Cursor Style: the shape the terminal had.
            own_cursor_shape_ =
                numbers(parameters.substr(0, parameters.size() - 1))[0] == found_cursor_style_;
        } else if (final_byte == 'c' && lead == '?') {
            own_cursor_shape_ = numbers(parameters.substr(1))[0] == 0;  // the Linux console's
        } else if (final_byte == 'r' && lead == 0) {
            // DECSTBM - Set Top and Bottom Margins: none, or the whole screen.
            const std::vector<int> margins = numbers(parameters);
            const int top = margins[0];
            const int bottom = margins.size() > 1 ? margins[1] : 0;
            scroll_region_ = top > 1 || (bottom != 0 && bottom < rows);
        } else if (final_byte == 'm' && lead == 0) {
            // SGR - Select Graphic Rendition: default after 0, changed by
            // anything but the default colours.
            for (int number : numbers(parameters)) {
                if (number == 0)
                    default_attributes_ = true;
                else if (number != 39 && number != 49)
                    default_attributes_ = false;
            }
        } else if (final_byte == 'u' && lead == '>') {
            ++kitty_pushed_;
            ++kitty_pushes_;
        } else if (final_byte == 'u' && lead == '<') {
            const int count = numbers(parameters.substr(1))[0];
            kitty_pushed_ -= count == 0 ? 1 : count;
            if (kitty_pushed_ < 0) kitty_pushed_ = 0;
        }
    }

    int found_cursor_style_;
    std::map<int, bool> private_modes_;  // DEC private modes, as last set
    bool own_cursor_shape_ = true;
    bool scroll_region_ = false;
    bool default_attributes_ = true;
    int kitty_pushed_ = 0;  // kitty keyboard modes on the terminal's stack
    int kitty_pushes_ = 0;
    bool keypad_application_ = false;
};

int64_t now_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Where the program waits when the signal comes.
enum class Wait {
    first_question,
    second_question,
    line,
    line_with_key_line,       // Ctrl+T shows the key line on the screen's last row
    exit_pause_after_report,  // "Illegal function call": no interpreter
    exit_pause_after_break,
    hand_off,  // the command runs
};

struct Ending {
    const char* name;
    Wait wait;
    int signal_number;
    const char* term;
    bool kitty;  // the terminal offers the kitty keyboard protocol
    // When the signal does not end the program: what it shows next and the
    // key then typed ("" to type none).
    const char* then_shows;
    const char* then_typed;
    int status;  // the exit status, or minus the signal that ended the program
};

// A fresh pseudo-terminal of 80x25 with corvane started on it as the
// controlling terminal of a session of its own; the test plays the terminal.
class Session {
public:
    // The arguments behind the program's name; typed_ahead is typed before it
    // starts, while the terminal is still in the mode found.
    Session(const std::string& work, const Ending& ending,
            std::vector<std::string> arguments = {"-warp", "1"},
            const std::string& typed_ahead = "")
        : kitty_(ending.kitty) {
        const PseudoTerminalPair pair = open_pseudo_terminal();
        master_ = pair.master;
        side_ = pair.side;
        vt_ = vterm_new(rows, columns);
        vterm_set_utf8(vt_, 0);
        vterm_screen_reset(vterm_obtain_screen(vt_), 1);
        if (master_ < 0 || side_ < 0) return;
        winsize size{};
        size.ws_row = rows;
        size.ws_col = columns;
        if (::ioctl(master_, TIOCSWINSZ, &size) != 0 || ::tcgetattr(side_, &found_) != 0) return;
        int errors[2];
        if (::pipe(errors) != 0) return;
        errors_ = errors[0];
        ::fcntl(errors_, F_SETFL, O_NONBLOCK);

        std::vector<std::string> environment = {
            "PATH=" + work + ":/usr/bin:/bin",
            std::string("TERM=") + ending.term,
            "LC_ALL=C",
        };
        if (ending.wait == Wait::exit_pause_after_report)
            environment.push_back("COMSPEC=" + work + "/no-such-interpreter");
        for (char** entry = environ; *entry != nullptr; ++entry) {
            // What the sanitizers are told, when the program is built with them.
            if (std::strstr(*entry, "SAN_OPTIONS=") != nullptr) environment.emplace_back(*entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<char*> argv{const_cast<char*>("corvane")};
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (!typed_ahead.empty()) type(typed_ahead);

        child_ = ::fork();
        if (child_ == 0) {
            ::setsid();
            ::ioctl(side_, TIOCSCTTY, 0);
            ::dup2(side_, STDIN_FILENO);
            ::dup2(side_, STDOUT_FILENO);
            ::dup2(errors[1], STDERR_FILENO);
            ::close(master_);
            ::execve(CORVANE_PROGRAM, argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(errors[1]);
    }
    ~Session() {
        if (child_ > 0) {
            ::kill(-child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
        if (side_ >= 0) ::close(side_);
        if (errors_ >= 0) ::close(errors_);
        vterm_free(vt_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool started() const { return child_ > 0; }

    void type(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void send(int signal_number) { ::kill(child_, signal_number); }

    // The terminal answers the request for its cursor's shape (DECRQSS) with
    // this DECSCUSR number; -1: it does not answer.
    void answer_cursor_style(int style) { cursor_style_ = style; }

    // Reads what the program writes for up to ms, answering its queries as a
    // terminal does: the kitty flags when offered, the cursor's shape where
    // it answers for it, the cursor where it is.
    void pump(int ms) {
        const int64_t until = now_ms() + ms;
        for (;;) {
            const int64_t left = until - now_ms();
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, int(left < 0 ? 0 : left)) <= 0) return;
            char buffer[4096];
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got <= 0) return;
            const std::string bytes(buffer, std::size_t(got));
            shown_ += bytes;
            vterm_input_write(vt_, bytes.data(), bytes.size());
            const std::string shape_request = "\x1BP$q q\x1B\\";
            for (std::size_t at;
                 (at = shown_.find(shape_request, shape_answered_)) != std::string::npos;) {
                shape_answered_ = at + shape_request.size();
                if (cursor_style_ >= 0)
                    type("\x1BP1$r" + std::to_string(cursor_style_) + " q\x1B\\");
            }
            for (std::size_t at; (at = shown_.find("\x1B[", answered_)) != std::string::npos;) {
                if (shown_.size() - at < 4) break;
                answered_ = at + 2;
                if (shown_.compare(at, 4, "\x1B[?u") == 0 && kitty_) type("\x1B[?0u");
                if (shown_.compare(at, 4, "\x1B[6n") == 0) {
                    VTermPos cursor{};
                    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
                    type("\x1B[" + std::to_string(cursor.row + 1) + ";" +
                         std::to_string(cursor.col + 1) + "R");
                }
            }
        }
    }

    VTermPos cursor() const {
        VTermPos cursor{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
        return cursor;
    }

    std::string screen() const {
        std::string text;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row, column}, &cell);
                text += cell.chars[0] == 0 ? ' ' : char(cell.chars[0]);
            }
            text += '\n';
        }
        return text;
    }

    // Until the screen shows the text. The program draws what it has written
    // only before it reads keys, so then it waits.
    bool shows(const std::string& text) {
        for (const int64_t until = now_ms() + 10000; now_ms() < until;) {
            pump(20);
            if (screen().find(text) != std::string::npos) return true;
        }
        ADD_FAILURE() << "the screen never showed \"" << text << "\":\n" << screen();
        return false;
    }

    // Brings the program to the wait.
    bool reach(Wait wait) {
        if (!shows("Would you like to run DOOM?")) return false;
        switch (wait) {
            case Wait::first_question:
                return true;
            case Wait::second_question:
                type("y");
                return shows("Would you like to modify the command line?");
            case Wait::line:
                type("yy");
                if (!shows("New command line")) return false;
                type("abc");
                return shows("abc");
            case Wait::line_with_key_line:
                type("yy");
                if (!shows("New command line")) return false;
                type("abc\x14");
                return shows("10");
            case Wait::exit_pause_after_report:
                type("yn");
                return shows("Hit any key to return to system");
            case Wait::exit_pause_after_break:
                type("yy");
                if (!shows("New command line")) return false;
                type("\x03");  // Ctrl+C
                return shows("Hit any key to return to system");
            case Wait::hand_off:
                type("yn");
                return shows("the game runs");
        }
        return false;
    }

    // The program's exit status, or minus the signal that ended it; -1000 when
    // it did not end within 10 seconds.
    int ended() {
        for (const int64_t until = now_ms() + 10000; now_ms() < until;) {
            pump(20);
            int status = 0;
            if (::waitpid(child_, &status, WNOHANG) == child_) {
                const pid_t session = child_;
                child_ = -1;
                ::kill(-session, SIGKILL);  // the command, if it still runs
                pump(100);
                return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
            }
        }
        return -1000;
    }

    std::string errors() const {
        std::string text;
        char buffer[512];
        for (ssize_t got; (got = ::read(errors_, buffer, sizeof buffer)) > 0;)
            text.append(buffer, std::size_t(got));
        return text;
    }

    bool termios_as_found() const {
        termios now{};
        if (::tcgetattr(side_, &now) != 0) return false;
        termios found = found_;
        return std::memcmp(&now, &found, sizeof now) == 0;
    }

    const std::string& shown() const { return shown_; }

private:
    bool kitty_;
    int master_ = -1, side_ = -1, errors_ = -1;
    pid_t child_ = -1;
    termios found_{};
    VTerm* vt_ = nullptr;
    std::string shown_;         // every byte the program wrote to the terminal
    std::size_t answered_ = 0;  // where the search for queries goes on
    std::size_t shape_answered_ = 0;
    int cursor_style_ = -1;
};

// A directory with RIDAZID, which shows that it runs and what it was given,
// then takes its time.
class EndingsOnATerminal : public ::testing::Test {
protected:
    void SetUp() override {
        char directory[] = "/tmp/corvane-endings-XXXXXX";
        ASSERT_NE(::mkdtemp(directory), nullptr);
        work_ = directory;
        FILE* script = std::fopen((work_ + "/RIDAZID").c_str(), "w");
        ASSERT_NE(script, nullptr);
        std::fputs("#!/bin/sh\necho the game runs \"$@\"\nexec sleep 30\n", script);
        std::fclose(script);
        ::chmod((work_ + "/RIDAZID").c_str(), 0755);
    }
    void TearDown() override {
        std::remove((work_ + "/RIDAZID").c_str());
        ::rmdir(work_.c_str());
    }

    std::string work_;
};

TEST_F(EndingsOnATerminal, EverySignalAtEveryWaitLeavesTheTerminalAsFound) {
    const char* any_key = "Hit any key to return to system";
    const char* farewell = "Hope you enjoyed that game of doom! :)";
    const char* xterm = "xterm-256color";
    const Ending endings[] = {
        // name, wait, signal, TERM, kitty offered, then shows, then typed, status
        {"SIGTERM at the first question", Wait::first_question, SIGTERM, xterm, true, "", "",
         -SIGTERM},
        {"SIGHUP at the first question", Wait::first_question, SIGHUP, xterm, true, "", "",
         -SIGHUP},
        // Ctrl+Break there is swallowed: the question still waits for its answer.
        {"SIGINT at the first question", Wait::first_question, SIGINT, xterm, true,
         "Would you like to run DOOM?", "n", 0},
        {"SIGTERM at the second question", Wait::second_question, SIGTERM, xterm, true, "", "",
         -SIGTERM},
        // ... and at the second question it is an answer other than yes.
        {"SIGINT at the second question", Wait::second_question, SIGINT, xterm, true,
         "the game runs", "\x03", 0},
        {"SIGTERM in the line", Wait::line, SIGTERM, xterm, true, "", "", -SIGTERM},
        {"SIGHUP in the line", Wait::line, SIGHUP, xterm, true, "", "", -SIGHUP},
        {"SIGTERM in the line with the key line", Wait::line_with_key_line, SIGTERM, xterm, true,
         "", "", -SIGTERM},
        {"SIGQUIT in the line with the key line", Wait::line_with_key_line, SIGQUIT, xterm, true,
         "", "", -SIGQUIT},
        {"SIGINT in the line with the key line: the break ending", Wait::line_with_key_line, SIGINT,
         xterm, true, any_key, " ", 1},
        {"SIGTERM in the line, no kitty keys", Wait::line, SIGTERM, xterm, false, "", "", -SIGTERM},
        {"SIGTERM in the line, Linux console", Wait::line, SIGTERM, "linux", false, "", "",
         -SIGTERM},
        {"SIGINT in the line: the break ending", Wait::line, SIGINT, xterm, true, any_key, " ", 1},
        {"SIGTERM at the exit pause", Wait::exit_pause_after_report, SIGTERM, xterm, true, "", "",
         -SIGTERM},
        {"SIGHUP at the exit pause", Wait::exit_pause_after_report, SIGHUP, xterm, true, "", "",
         -SIGHUP},
        // Ctrl+Break is a key there like any other: the report's status.
        {"SIGINT at the exit pause", Wait::exit_pause_after_report, SIGINT, xterm, true, "", "", 5},
        {"SIGHUP at the exit pause after a break", Wait::exit_pause_after_break, SIGHUP, xterm,
         true, "", "", -SIGHUP},
        {"SIGTERM at the hand-off", Wait::hand_off, SIGTERM, xterm, true, "", "", -SIGTERM},
        {"SIGHUP at the hand-off", Wait::hand_off, SIGHUP, xterm, true, "", "", -SIGHUP},
        // The terminal's interrupt key: for the command alone, which ends;
        // the program goes on to its farewell.
        {"SIGINT at the hand-off", Wait::hand_off, SIGINT, xterm, true, farewell, "", 0},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        Session session(work_, ending);
        ASSERT_TRUE(session.started());
        if (!session.reach(ending.wait)) continue;
        session.pump(200);  // at the wait, not on the way to it
        if (ending.wait == Wait::hand_off && ending.signal_number == SIGINT)
            session.type("\x03");  // the terminal's interrupt key: the command has the terminal
        else
            session.send(ending.signal_number);
        if (*ending.then_shows != 0) {
            session.pump(200);
            if (!session.shows(ending.then_shows)) continue;
        }
        if (*ending.then_typed != 0) session.type(ending.then_typed);
        EXPECT_EQ(session.ended(), ending.status);
        EXPECT_TRUE(session.termios_as_found());
        TerminalModes modes;
        modes.feed(session.shown());
        EXPECT_EQ(modes.left_changed(), "") << testing::PrintToString(session.shown());
        EXPECT_EQ(modes.kitty_pushes() > 0, ending.kitty) << "kitty keys pushed";
        EXPECT_EQ(session.errors(), "");
        // The cursor at column 1 of a row below everything shown, where the
        // shell's prompt goes: that row and the rows below it are blank, the
        // key line gone.
        const VTermPos cursor = session.cursor();
        EXPECT_EQ(cursor.col, 0);
        const std::string screen = session.screen();
        const std::size_t below = std::size_t(cursor.row) * (columns + 1);
        EXPECT_EQ(screen.find_first_not_of(" \n", below), std::string::npos)
            << "row " << cursor.row << " of:\n"
            << screen;
    }
}

// The cursor's shape given back at every ending and for the command is the
// one the terminal had: asked for with DECRQSS where it answers, else its
// default (0), or a steady block (2) on urxvt and mlterm, where 0 would make
// it blink; tmux, which never answers, and the Linux console are not asked.
TEST_F(EndingsOnATerminal, TheCursorShapeGivenBackIsTheOneFound) {
    struct Case {
        const char* term;
        int answered;  // -1: no answer
        bool asked;
        int given_back;
    };
    // clang-format off
    const Case cases[] = {
        {"xterm-256color",        2,  true,  2},
        {"xterm-kitty",           1,  true,  1},
        {"xterm-256color",        -1, true,  0},
        {"rxvt-unicode-256color", -1, true,  2},
        {"mlterm",                4,  true,  4},
        {"tmux-256color",         4,  false, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (const bool signalled : {false, true}) {
            SCOPED_TRACE(std::string(c.term) + " answering " + std::to_string(c.answered) +
                         (signalled ? ", SIGTERM in the line" : ", the break ending"));
            const Ending ending =
                signalled ? Ending{"", Wait::line, SIGTERM, c.term, false, "", "", 0}
                          : Ending{"", Wait::exit_pause_after_break, 0, c.term, false, "", "", 0};
            Session session(work_, ending);
            ASSERT_TRUE(session.started());
            session.answer_cursor_style(c.answered);
            if (!session.reach(ending.wait)) continue;
            if (signalled) {
                session.send(SIGTERM);
                EXPECT_EQ(session.ended(), -SIGTERM);
            } else {
                session.type("x");
                EXPECT_EQ(session.ended(), 1);
            }
            EXPECT_EQ(session.shown().find("\x1BP$q q") != std::string::npos, c.asked);
            TerminalModes modes(c.given_back);
            modes.feed(session.shown());
            EXPECT_EQ(modes.left_changed(), "") << testing::PrintToString(session.shown());
        }
    }
}

TEST_F(EndingsOnATerminal, AnEnterTypedBeforeTheStartIsEnter) {
    // The terminal's line discipline, still in the mode found, turns the
    // Enter into a line feed before the program sets raw mode.
    const Ending ending{"typed ahead", Wait::first_question, 0, "xterm-256color", true, "", "", 0};
    Session session(work_, ending, {"-warp", "1"}, "yy-warp 7\r");
    ASSERT_TRUE(session.started());
    EXPECT_TRUE(session.shows("the game runs -warp 7"));  // a typed line as typed
    session.send(SIGTERM);
    EXPECT_EQ(session.ended(), -SIGTERM);
    EXPECT_TRUE(session.termios_as_found());
}

TEST_F(EndingsOnATerminal, HelpAndVersionAnswerWithoutTouchingTheTerminal) {
    const Ending ending{"help", Wait::first_question, 0, "xterm-256color", true, "", "", 0};
    const std::pair<const char*, const char*> requests[] = {
        {"--help", "Usage: corvane [ARGUMENT]..."},
        {"--version", "corvane 1.0"},
    };
    for (const auto& [argument, shown] : requests) {
        SCOPED_TRACE(argument);
        Session session(work_, ending, {argument});
        ASSERT_TRUE(session.started());
        EXPECT_EQ(session.ended(), 0);
        EXPECT_NE(session.shown().find(shown), std::string::npos) << session.shown();
        // No query, no mode, no dialogue: nothing but the text.
        EXPECT_EQ(session.shown().find('\x1B'), std::string::npos) << session.shown();
        EXPECT_TRUE(session.termios_as_found());
        EXPECT_EQ(session.errors(), "");
    }
}

// A terminal named dumb is asked nothing, so nothing is waited for.
TEST_F(EndingsOnATerminal, ADumbTerminalIsAskedNothing) {
    const Ending dumb{"TERM=dumb", Wait::first_question, 0, "dumb", false, "", "n", 0};
    Session session(work_, dumb);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.reach(dumb.wait));
    session.type(dumb.then_typed);
    EXPECT_EQ(session.ended(), 0);
    EXPECT_EQ(session.shown().find("\x1B[6n"), std::string::npos);
    EXPECT_EQ(session.shown().find("\x1B[?u"), std::string::npos);
    EXPECT_TRUE(session.termios_as_found());
}

}  // namespace
}  // namespace corvane
