#include "platform/posix/tty_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/emulated/keys.h"

namespace corvane::posix {

namespace {

constexpr int short_wait_ms = 20;

// The terminal's mode as found, and whether raw mode is in force. Plain data,
// so the signal handler may use them.
termios found_mode{};
volatile sig_atomic_t raw_active = 0;
bool handlers_installed = false;

// Signals that end the program, faults included, so that none of them leaves
// the terminal in raw mode.
constexpr int ending_signals[] = {SIGHUP,  SIGINT, SIGQUIT, SIGTERM, SIGILL,
                                  SIGABRT, SIGBUS, SIGFPE,  SIGSEGV};

// A signal that ends the program: put the terminal back, then end as the
// signal would have ended it.
void restore_and_reraise(int signal_number) {
    if (raw_active) ::tcsetattr(STDIN_FILENO, TCSANOW, &found_mode);
    raw_active = 0;
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void install_handlers() {
    if (handlers_installed) return;
    handlers_installed = true;
    for (int signal_number : ending_signals) {
        struct sigaction action {};
        action.sa_handler = restore_and_reraise;
        sigemptyset(&action.sa_mask);
        struct sigaction previous {};
        ::sigaction(signal_number, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN) continue;  // keep what the parent chose to ignore
        ::sigaction(signal_number, &action, nullptr);
    }
}

}  // namespace

uint16_t keystroke_of_byte(uint8_t byte) {
    switch (byte) {
        case 0x00: return 0x0300;  // Ctrl+2 (Ctrl+@): not the word 0000h, which is Ctrl+Break
        case 0x7F: return emulated::keys::backspace;  // the terminal's Backspace
        default: return emulated::keys::of_char(byte);
    }
}

bool keyboard_present() { return ::isatty(STDIN_FILENO) != 0; }

void enter_raw_mode() {
    if (raw_active || !keyboard_present()) return;
    if (::tcgetattr(STDIN_FILENO, &found_mode) != 0) return;
    install_handlers();
    termios raw = found_mode;
    raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw_active = 1;
    // TCSANOW keeps what was typed ahead.
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) raw_active = 0;
}

void leave_raw_mode() {
    if (!raw_active) return;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &found_mode);
    raw_active = 0;
}

bool read_terminal_keys(std::vector<uint16_t>& keys, bool wait) {
    if (!keyboard_present()) return false;
    for (;;) {
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        int found = ::poll(&ready, 1, wait ? -1 : short_wait_ms);
        if (found < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (found == 0) return true;  // nothing yet
        uint8_t bytes[64];
        ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return false;  // the terminal has gone
        for (ssize_t i = 0; i < got; ++i) keys.push_back(keystroke_of_byte(bytes[i]));
        return true;
    }
}

}  // namespace corvane::posix
