#include "platform/posix/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace corvane::posix {

namespace {

// What a signal handler needs, as plain data: the terminal, its mode as
// found, whether raw mode is in force, and the bytes that put the screen back.
int signal_fd = -1;
termios found_mode{};
volatile sig_atomic_t raw_active = 0;
char restore_bytes[128];
volatile sig_atomic_t restore_length = 0;
volatile sig_atomic_t break_flag = 0;
volatile sig_atomic_t resized = 0;
// While the key loop waits, the signals that ask the program to end are
// noted for it instead, so that it ends as it ends otherwise.
volatile sig_atomic_t keys_awaited = 0;
volatile sig_atomic_t ending_signal = 0;
bool handlers_installed = false;
// The self-pipe: a signal handler writes a byte, which wakes a wait on the
// terminal even when the signal came just before the wait began.
int wake_read = -1;
int wake_write = -1;

// Signals that end the program, faults included: none of them may leave the
// terminal in raw mode.
constexpr int ending_signals[] = {SIGHUP,  SIGQUIT, SIGTERM, SIGILL,
                                  SIGABRT, SIGBUS,  SIGFPE,  SIGSEGV};

void wake_up();

bool asks_to_end(int signal_number) {
    return signal_number == SIGTERM || signal_number == SIGHUP || signal_number == SIGQUIT;
}

void restore_and_reraise(int signal_number) {
    if (raw_active && keys_awaited && asks_to_end(signal_number)) {
        ending_signal = signal_number;
        wake_up();
        return;
    }
    if (raw_active) {
        if (restore_length > 0) {
            ssize_t ignored = ::write(signal_fd, restore_bytes, std::size_t(restore_length));
            (void)ignored;
        }
        ::tcsetattr(signal_fd, TCSANOW, &found_mode);
    }
    raw_active = 0;
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void wake_up() {
    if (wake_write < 0) return;
    const int saved = errno;
    const char byte = 0;
    ssize_t ignored = ::write(wake_write, &byte, 1);  // a full pipe wakes the wait as well
    (void)ignored;
    errno = saved;
}

void note_break(int) {
    break_flag = 1;
    wake_up();
}
void note_resize(int) {
    resized = 1;
    wake_up();
}

void open_wake_pipe() {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) return;
    for (int end : ends) {
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    wake_read = ends[0];
    wake_write = ends[1];
}

void handle(int signal_number, void (*handler)(int), bool keep_ignored) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    ::sigaction(signal_number, nullptr, &previous);
    if (keep_ignored && previous.sa_handler == SIG_IGN) return;  // what the parent chose to ignore
    ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_signal_handlers() {
    if (handlers_installed) return;
    handlers_installed = true;
    open_wake_pipe();
    for (int signal_number : ending_signals) handle(signal_number, restore_and_reraise, true);
    handle(SIGINT, note_break, true);
    handle(SIGWINCH, note_resize, false);
}

void hold_raw_mode(int fd, const termios& found) {
    found_mode = found;
    signal_fd = fd;
    raw_active = 1;
}

void release_raw_mode() { raw_active = 0; }

bool raw_mode_held() { return raw_active != 0; }

void await_keys(bool waiting) { keys_awaited = waiting; }

bool ending_pending() { return ending_signal != 0; }

int take_ending_signal() {
    const int signal_number = ending_signal;
    ending_signal = 0;
    return signal_number;
}

void end_by_signal(int signal_number) {
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void set_restore_bytes(const std::string& bytes) {
    restore_length = 0;
    const std::size_t length =
        bytes.size() < sizeof restore_bytes ? bytes.size() : sizeof restore_bytes;
    std::memcpy(restore_bytes, bytes.data(), length);
    restore_length = sig_atomic_t(length);
}

bool take_break() {
    if (!break_flag) return false;
    break_flag = 0;
    return true;
}

bool take_resized() {
    if (!resized) return false;
    resized = 0;
    return true;
}

bool resize_pending() { return resized != 0; }

bool break_pending() { return break_flag != 0; }

int wake_descriptor() { return wake_read; }

void drain_wake_pipe() {
    if (wake_read < 0) return;
    char bytes[64];
    while (::read(wake_read, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace corvane::posix
