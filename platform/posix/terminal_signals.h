// The signals the program takes while it holds the terminal, and the wake
// pipe. Process-wide, as a signal handler reaches only plain global data: a
// signal that ends the program puts the terminal back first, SIGINT is the
// Ctrl+Break key, SIGWINCH a change of size, and each of those wakes a wait
// on the terminal, also one that begins just after the signal came.
#pragma once

#include <termios.h>

#include <string>

namespace corvane::posix {

// The handlers and the wake pipe, the first time; a signal the parent chose
// to ignore stays ignored (SIGWINCH excepted).
void install_signal_handlers();

// The terminal on fd is going into raw mode from the mode found: until
// release_raw_mode, a signal that ends the program writes the restore bytes
// to it and puts that mode back.
void hold_raw_mode(int fd, const termios& found);
void release_raw_mode();
bool raw_mode_held();

// While the program waits in its key loop (await_keys(true)), SIGTERM,
// SIGHUP and SIGQUIT are only noted, and wake the wait: the program then
// ends on the terminal as it ends otherwise (the cursor below what it showed,
// the key line removed) and afterwards by the signal, end_by_signal. At any
// other moment they end it at once, after the restore bytes.
void await_keys(bool waiting);
bool ending_pending();
int take_ending_signal();  // the signal noted, or 0; noted no longer
void end_by_signal(int signal_number);

// The bytes that put the screen back (at most 128 are kept).
void set_restore_bytes(const std::string& bytes);

// True once after each SIGINT.
bool take_break();
// True once after the terminal has changed its size (SIGWINCH).
bool take_resized();
// A change of size not yet taken.
bool resize_pending();
bool break_pending();

// The read end of the wake pipe (-1 without one), readable after a signal.
int wake_descriptor();
// Empties the wake pipe.
void drain_wake_pipe();

}  // namespace corvane::posix
