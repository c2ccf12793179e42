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
const termios& mode_found();  // as hold_raw_mode was given it last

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
