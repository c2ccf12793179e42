// The terminal the program runs on: raw mode and the mode found, its size,
// what it answers at start-up, writing, and keys read from it. Every ending,
// one by a signal included, leaves it in the mode found (terminal_signals.h;
// a change of size is taken there, with take_resized).
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/key_decoder.h"

namespace corvane::posix {

struct TerminalSize {
    int columns = 80;
    int rows = 25;
};

// What the terminal answered to the start-up queries.
struct TerminalAnswers {
    bool cursor_found = false;  // DSR 6n answered
    int cursor_row = 0;         // from 0
    int cursor_column = 0;
    bool kitty_keyboard = false;  // the kitty keyboard protocol is offered
    int cursor_style = -1;        // DECRQSS answered: the DECSCUSR shape; -1 not
};

// Thrown by read_keys when SIGTERM, SIGHUP or SIGQUIT came while it waited
// (terminal_signals.h): the host ends the program's screen as at any other
// ending, then ends by the signal.
struct EndingSignal {
    int number;
};

class Terminal {
public:
    // The controlling terminal (/dev/tty), or without one the terminal that
    // standard input or output is open on; false when there is none. With
    // utf8, its keys send UTF-8.
    bool open_controlling(bool utf8);
    // A terminal the caller has opened, such as a pseudo-terminal in a test.
    void attach(int fd, bool utf8);
    // The terminal is the Linux console: its keys are decoded as its own.
    void set_linux_console(bool console) { decoder_.set_linux_console(console); }
    bool present() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Raw mode: no echo, no line editing, no signal keys, no output
    // processing. Both may be called
    // any number of times. While raw mode is in force, a signal that ends the
    // program writes the restore sequence and puts the mode found back first;
    // SIGINT becomes the Ctrl+Break key.
    void enter_raw();
    void leave_raw();
    void set_restore_sequence(const std::string& bytes);

    TerminalSize size() const;  // TIOCGWINSZ; 80x25 when the terminal does not say

    // Asks for the kitty keyboard protocol's flags (CSI ? u), with
    // cursor_style for the cursor's shape (DECRQSS), then for the cursor
    // position (DSR 6n), which every terminal answers, and waits for the
    // answers at most timeout_ms. A cursor report is taken only as the
    // answer to the request; every other byte that comes meanwhile is a key
    // typed ahead, kept in order.
    TerminalAnswers query(int timeout_ms, bool cursor_style = false);
    // No queries at all: the terminal is one that answers none (TERM=dumb).
    void ask_nothing();
    // The cursor position alone (after a command has run). Asked only of a
    // terminal that answered at start-up, or was never asked: one that did
    // not answer then costs the wait once.
    bool query_cursor(int timeout_ms, int& row, int& column);

    // Writes all of the bytes.
    void write(const std::string& bytes);

    // Appends the keys that have arrived: without wait those that are there,
    // with wait sleeping until a key or a signal comes (only an Esc, or a
    // sequence begun, waits a timeout, the Esc timeout, for what follows).
    // What the terminal holds is read in one go, a paste whole; typed keys are
    // handed out together, a pasted one alone, so that the line takes a paste
    // a character at a time. Returns true with no keys when the terminal
    // changed its size meanwhile; false when the terminal has gone. Throws
    // EndingSignal.
    bool read_keys(std::vector<uint16_t>& keys, bool wait);
    // Keys have been read that the program has not yet been handed.
    bool keys_waiting() const { return next_decoded_ < decoded_.size(); }
    // The program has beeped. After a pasted key that is the line refusing
    // it (it is full): the rest of that paste is dropped, also what of it has
    // not yet arrived, so that a paste is cut, never spliced.
    void program_beeped();

private:
    // A paste comes as one burst of bytes: read whole, it is typed at once
    // and drawn once.
    static constexpr std::size_t read_bytes = 4096;

    bool read_keys_noted(std::vector<uint16_t>& keys, bool wait);
    void read_answers(int timeout_ms, bool with_kitty, TerminalAnswers& answers);
    // Decodes bytes the terminal has sent into decoded_; beeps for those
    // that make no PC key.
    void decode(const uint8_t* bytes, std::size_t count);
    // Moves the next keys to hand out into keys: the typed ones up to the
    // next pasted key, or that pasted key alone.
    void hand_out(std::vector<uint16_t>& keys);

    int fd_ = -1;
    termios found_{};  // the mode found when raw mode was first set
    bool mode_found_ = false;
    KeyDecoder decoder_{false};
    std::string typed_ahead_;          // bytes that came with the start-up answers
    std::vector<DecodedKey> decoded_;  // read; those from next_decoded_ not yet handed out
    std::size_t next_decoded_ = 0;
    uint16_t handed_paste_ = 0;   // the paste of the key handed out last, 0 if typed
    bool cursor_answers_ = true;  // the cursor position may be asked for
};

}  // namespace corvane::posix
