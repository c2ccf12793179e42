// The terminal's I/O: opening it, raw mode, its size, writing, and the key
// loop. The start-up queries are in terminal_queries.cpp, the signals in
// terminal_signals.cpp.
#include "platform/posix/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/descriptor_wait.h"
#include "platform/posix/terminal_signals.h"

namespace corvane::posix {

namespace {

constexpr int escape_timeout_ms = 50;
constexpr uint16_t ctrl_break = 0x0000;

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
    decoder_ = KeyDecoder(utf8);
}

void Terminal::enter_raw() {
    if (raw_mode_held() || fd_ < 0) return;
    // The mode found is the one of the start: a command that changed it (stty
    // -echo, say) does not change what every ending gives back.
    if (!mode_found_ && ::tcgetattr(fd_, &found_) != 0) return;
    mode_found_ = true;
    install_signal_handlers();
    termios raw = found_;
    raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_oflag &= ~tcflag_t(OPOST);  // the renderer's bytes as they are
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    hold_raw_mode(fd_, found_);
    // TCSANOW keeps what was typed ahead.
    if (::tcsetattr(fd_, TCSANOW, &raw) != 0) release_raw_mode();
}

void Terminal::leave_raw() {
    if (!raw_mode_held()) return;
    ::tcsetattr(fd_, TCSANOW, &found_);
    release_raw_mode();
}

void Terminal::set_restore_sequence(const std::string& bytes) { set_restore_bytes(bytes); }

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

bool Terminal::read_keys(std::vector<uint16_t>& keys, bool wait) {
    await_keys(true);
    const bool present = read_keys_noted(keys, wait);
    // From here on such a signal ends the program at once: one noted before
    // is taken now.
    await_keys(false);
    if (const int signal_number = take_ending_signal()) throw EndingSignal{signal_number};
    return present;
}

bool Terminal::read_keys_noted(std::vector<uint16_t>& keys, bool wait) {
    if (fd_ < 0) return false;
    const std::size_t before = keys.size();
    if (!typed_ahead_.empty()) {
        decode(reinterpret_cast<const uint8_t*>(typed_ahead_.data()), typed_ahead_.size());
        typed_ahead_.clear();
    }
    for (;;) {
        // The pipe emptied before the flags are looked at: a signal that comes
        // after the look leaves its byte there and wakes the wait below.
        if (break_pending() || resize_pending() || ending_pending()) drain_wake_pipe();
        if (ending_pending()) return true;
        if (take_break()) keys.push_back(ctrl_break);
        if (keys.size() == before) hand_out(keys);
        if (keys.size() > before) return true;
        if (resize_pending()) return true;  // the caller redraws, then asks again
        // Without a key on its way, either a look that does not wait, or a
        // sleep until a key or a signal comes: never a timer.
        const int timeout_ms = decoder_.holding() ? escape_timeout_ms : wait ? -1 : 0;
        ReadReady ready;
        const int found = wait_readable(fd_, wake_descriptor(), timeout_ms, ready);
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
        decode(bytes, std::size_t(got));
        if (!wait && !keys_waiting() && keys.size() == before && !decoder_.holding()) return true;
    }
}

void Terminal::decode(const uint8_t* bytes, std::size_t count) {
    if (next_decoded_ == decoded_.size()) {
        // All handed out: the vector is begun again, keeping its room.
        decoded_.clear();
        next_decoded_ = 0;
    }
    decoder_.feed(bytes, count, decoded_);
    // A key the PC has no key for is dropped with a beep.
    if (decoder_.take_rejected() > 0) write("\a");
}

void Terminal::hand_out(std::vector<uint16_t>& keys) {
    if (!keys_waiting()) return;
    handed_paste_ = decoded_[next_decoded_].paste;
    if (handed_paste_ != 0) {
        keys.push_back(decoded_[next_decoded_++].word);
        return;
    }
    while (keys_waiting() && decoded_[next_decoded_].paste == 0)
        keys.push_back(decoded_[next_decoded_++].word);
}

void Terminal::program_beeped() {
    if (handed_paste_ == 0) return;
    while (keys_waiting() && decoded_[next_decoded_].paste == handed_paste_) ++next_decoded_;
    decoder_.drop_rest_of_paste(handed_paste_);
    handed_paste_ = 0;
}

}  // namespace corvane::posix
