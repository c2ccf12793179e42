#include "platform/posix/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/posix/descriptor_wait.h"

namespace corvane::posix {

namespace {

constexpr int escape_timeout_ms = 50;
// A paste comes as one burst of bytes: read whole, it is typed at once and
// drawn once.
constexpr std::size_t read_bytes = 4096;
constexpr uint16_t ctrl_break = 0x0000;

// What a signal handler needs, as plain data: the terminal, its mode as
// found, whether raw mode is in force, and the bytes that put the screen back.
int signal_fd = -1;
termios found_mode{};
volatile sig_atomic_t raw_active = 0;
char restore_bytes[128];
volatile sig_atomic_t restore_length = 0;
volatile sig_atomic_t break_pending = 0;
volatile sig_atomic_t resized = 0;
bool handlers_installed = false;
// The self-pipe: a signal handler writes a byte, which wakes a wait on the
// terminal even when the signal came just before the wait began.
int wake_read = -1;
int wake_write = -1;

// Signals that end the program, faults included: none of them may leave the
// terminal in raw mode.
constexpr int ending_signals[] = {SIGHUP,  SIGQUIT, SIGTERM, SIGILL,
                                  SIGABRT, SIGBUS,  SIGFPE,  SIGSEGV};

void restore_and_reraise(int signal_number) {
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
    break_pending = 1;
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

void drain_wake_pipe() {
    if (wake_read < 0) return;
    char bytes[64];
    while (::read(wake_read, bytes, sizeof bytes) > 0) {
    }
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

void install_handlers() {
    if (handlers_installed) return;
    handlers_installed = true;
    open_wake_pipe();
    for (int signal_number : ending_signals) handle(signal_number, restore_and_reraise, true);
    handle(SIGINT, note_break, true);
    handle(SIGWINCH, note_resize, false);
}

int64_t now_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The length of the control sequence at text[at] (ESC [ ... final), 0 when
// the text ends inside it, -1 when it is no control sequence.
int control_sequence_length(const std::string& text, std::size_t at) {
    if (text[at] != 0x1B) return -1;
    if (at + 1 >= text.size()) return 0;
    if (text[at + 1] != '[') return -1;
    for (std::size_t i = at + 2; i < text.size(); ++i) {
        const uint8_t byte = uint8_t(text[i]);
        if (byte >= 0x40 && byte <= 0x7E) return int(i + 1 - at);
        if (byte < 0x20 || byte > 0x3F) return -1;
    }
    return 0;
}

// CPR - Cursor Position Report: CSI row ; column R.
bool cursor_report(const std::string& sequence, int& row, int& column) {
    if (sequence.back() != 'R') return false;
    int numbers[2] = {0, 0};
    int index = 0;
    for (std::size_t i = 2; i + 1 < sequence.size(); ++i) {
        const char c = sequence[i];
        if (c == ';' && index == 0)
            index = 1;
        else if (c >= '0' && c <= '9' && numbers[index] < 10000)
            numbers[index] = numbers[index] * 10 + (c - '0');
        else
            return false;
    }
    if (index != 1 || numbers[0] < 1 || numbers[1] < 1) return false;
    row = numbers[0] - 1;
    column = numbers[1] - 1;
    return true;
}

}  // namespace

bool Terminal::open_controlling(bool utf8) {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && !::isatty(fd)) {
        ::close(fd);
        fd = -1;
    }
    // Without a controlling terminal (a session of its own), a terminal that
    // standard input or output is open on for reading and writing serves.
    for (int standard = STDIN_FILENO; fd < 0 && standard <= STDOUT_FILENO; ++standard) {
        if (::isatty(standard) && (::fcntl(standard, F_GETFL) & O_ACCMODE) == O_RDWR)
            fd = ::fcntl(standard, F_DUPFD_CLOEXEC, 3);
    }
    if (fd < 0) return false;
    attach(fd, utf8);
    return true;
}

void Terminal::attach(int fd, bool utf8) {
    fd_ = fd;
    utf8_ = utf8;
    decoder_ = KeyDecoder(utf8);
}

void Terminal::enter_raw() {
    if (raw_active || fd_ < 0) return;
    if (::tcgetattr(fd_, &found_mode) != 0) return;
    signal_fd = fd_;
    install_handlers();
    termios raw = found_mode;
    raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_oflag &= ~tcflag_t(OPOST);  // the renderer's bytes as they are
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw_active = 1;
    // TCSANOW keeps what was typed ahead.
    if (::tcsetattr(fd_, TCSANOW, &raw) != 0) raw_active = 0;
}

void Terminal::leave_raw() {
    if (!raw_active) return;
    ::tcsetattr(fd_, TCSANOW, &found_mode);
    raw_active = 0;
}

void Terminal::set_restore_sequence(const std::string& bytes) {
    restore_length = 0;
    const std::size_t length =
        bytes.size() < sizeof restore_bytes ? bytes.size() : sizeof restore_bytes;
    std::memcpy(restore_bytes, bytes.data(), length);
    restore_length = sig_atomic_t(length);
}

TerminalSize Terminal::size() const {
    TerminalSize size;
    winsize window{};
    if (fd_ >= 0 && ::ioctl(fd_, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 &&
        window.ws_row > 0) {
        size.columns = window.ws_col;
        size.rows = window.ws_row;
    }
    return size;
}

void Terminal::write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && fd_ >= 0) {
        const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += std::size_t(put);
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno == EAGAIN) {
            wait_for(fd_, Readiness::writable, 100);
            continue;
        }
        break;  // the terminal has gone: the next read ends the program
    }
}

TerminalAnswers Terminal::query(int timeout_ms) {
    TerminalAnswers answers;
    if (fd_ < 0) return answers;
    // CSI ? u - kitty keyboard flags, then DSR 6n - Device Status Report.
    // A terminal answers in the order asked, and every one answers DSR: the
    // cursor report closes the answers, and a kitty answer comes before it
    // or not at all.
    write("\x1B[?u\x1B[6n");
    read_answers(timeout_ms, true, answers);
    cursor_answers_ = answers.cursor_found;
    return answers;
}

void Terminal::ask_nothing() { cursor_answers_ = false; }

bool Terminal::query_cursor(int timeout_ms, int& row, int& column) {
    // A terminal that did not answer at start-up is not waited for again.
    if (fd_ < 0 || !cursor_answers_) return false;
    write("\x1B[6n");  // DSR 6n - Device Status Report: the cursor position
    TerminalAnswers answers;
    read_answers(timeout_ms, false, answers);
    row = answers.cursor_row;
    column = answers.cursor_column;
    return answers.cursor_found;
}

// Reads until the cursor report has come, taking a kitty keyboard answer
// before it with with_kitty. Bytes that answer nothing are keys typed ahead.
bool Terminal::read_answers(int timeout_ms, bool with_kitty, TerminalAnswers& answers) {
    std::string pending;
    const int64_t deadline = now_ms() + timeout_ms;
    bool done = false;
    while (!done) {
        const int64_t left = deadline - now_ms();
        if (left <= 0) break;
        const int found = wait_for(fd_, Readiness::readable, int(left));
        if (found < 0 && errno == EINTR) continue;
        if (found <= 0) break;
        char bytes[read_bytes];
        const ssize_t got = ::read(fd_, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        pending.append(bytes, std::size_t(got));
        std::size_t at = 0;
        while (at < pending.size() && !done) {
            const int length = control_sequence_length(pending, at);
            if (length == 0) break;  // cut off: wait for the rest
            if (length < 0) {
                typed_ahead_ += pending[at++];
                continue;
            }
            const std::string sequence = pending.substr(at, std::size_t(length));
            at += std::size_t(length);
            const bool is_private = sequence.size() > 2 && sequence[2] == '?';
            if (cursor_report(sequence, answers.cursor_row, answers.cursor_column)) {
                answers.cursor_found = true;
                done = true;
            } else if (with_kitty && is_private && sequence.back() == 'u') {
                answers.kitty_keyboard = true;
            } else {
                typed_ahead_ += sequence;
            }
        }
        pending.erase(0, at);
    }
    typed_ahead_ += pending;
    return done;
}

bool Terminal::take_resized() {
    if (!resized) return false;
    resized = 0;
    return true;
}

bool Terminal::read_keys(std::vector<uint16_t>& keys, bool wait) {
    if (fd_ < 0) return false;
    const std::size_t before = keys.size();
    if (!typed_ahead_.empty()) {
        decoder_.feed(typed_ahead_, keys);
        typed_ahead_.clear();
    }
    for (;;) {
        // The pipe emptied before the flags are looked at: a signal that comes
        // after the look leaves its byte there and wakes the wait below.
        if (break_pending || resized) drain_wake_pipe();
        if (break_pending) {
            break_pending = 0;
            keys.push_back(ctrl_break);
        }
        if (keys.size() > before) return true;
        if (resized) return true;  // the caller redraws, then asks again
        // Without a key on its way, either a look that does not wait, or a
        // sleep until a key or a signal comes: never a timer.
        const int timeout_ms = decoder_.holding() ? escape_timeout_ms : wait ? -1 : 0;
        ReadReady ready;
        const int found = wait_readable(fd_, wake_read, timeout_ms, ready);
        if (found < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (ready.wake) drain_wake_pipe();
        if (found > 0 && !ready.fd) continue;  // a signal: its flag is looked at above
        if (found == 0) {
            if (decoder_.holding()) {
                decoder_.timeout(keys);
                continue;
            }
            if (!wait) return true;  // nothing yet
            continue;
        }
        uint8_t bytes[read_bytes];
        const ssize_t got = ::read(fd_, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return false;  // the terminal has gone
        decoder_.feed(bytes, std::size_t(got), keys);
        // A key the PC has no key for is dropped with a beep.
        if (decoder_.take_rejected() > 0) write("\a");
        if (!wait && keys.size() == before && !decoder_.holding()) return true;
    }
}

}  // namespace corvane::posix
