// The start-up queries (the kitty keyboard protocol, the cursor position)
// and their answers, told apart from the keys typed meanwhile.
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/posix/control_sequence.h"
#include "platform/posix/descriptor_wait.h"
#include "platform/posix/terminal.h"

namespace corvane::posix {

namespace {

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
    const SequenceScan scan = scan_control_sequence(text, at);
    switch (scan.ending) {
        case SequenceScan::Ending::complete:
            return int(scan.end - at);
        case SequenceScan::Ending::cut_off:
            return 0;
        case SequenceScan::Ending::broken:
        case SequenceScan::Ending::too_long:
            break;
    }
    return -1;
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

// A DECRQSS answer at text[at]: DCS 1 $ r Ps SP q ST for the cursor's shape
// (DCS 0 $ r ST where the request is not known). Its length, 0 where the
// text ends inside it, -1 where it is none; the shape, or -1, into style.
int status_string_length(const std::string& text, std::size_t at, int& style) {
    static constexpr std::string_view start = "\x1BP";
    const std::string_view rest = std::string_view(text).substr(at);
    if (rest.size() < start.size() + 1) return start.starts_with(rest) ? 0 : -1;
    if (!rest.starts_with(start) || (rest[2] != '0' && rest[2] != '1')) return -1;
    const std::size_t end = rest.find("\x1B\\");
    if (end == std::string_view::npos) return rest.size() < 32 ? 0 : -1;
    const std::string_view body = rest.substr(3, end - 3);  // $ r Ps SP q
    style = -1;
    if (rest[2] == '1' && body.size() == 5 && body.starts_with("$r") && body.ends_with(" q") &&
        body[2] >= '0' && body[2] <= '6')
        style = body[2] - '0';
    return int(end + 2);
}

}  // namespace

TerminalAnswers Terminal::query(int timeout_ms, bool cursor_style) {
    TerminalAnswers answers;
    if (fd_ < 0) return answers;
    // CSI ? u - kitty keyboard flags, DCS $ q SP q ST - DECRQSS, Request
    // Status String, for DECSCUSR, then DSR 6n - Device Status Report. A
    // terminal answers in the order asked, and every one answers DSR: the
    // cursor report closes the answers, and the others come before it or
    // not at all. st reads CSI ? u as CSI u, restore the saved cursor: the
    // cursor is saved first (DECSC), so that there it is restored to where it
    // stands. Elsewhere nothing restores it, and the save changes nothing seen.
    write(cursor_style ? "\0337\x1B[?u\x1BP$q q\x1B\\\x1B[6n"  // ESC 7, CSI ? u, DCS, CSI 6 n
                       : "\0337\x1B[?u\x1B[6n");
    read_answers(timeout_ms, true, answers);
    cursor_answers_ = answers.cursor_found;
    decoder_.set_kitty_keyboard(answers.kitty_keyboard);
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
void Terminal::read_answers(int timeout_ms, bool with_kitty, TerminalAnswers& answers) {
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
            const int status = status_string_length(pending, at, answers.cursor_style);
            if (status == 0) break;  // cut off: wait for the rest
            if (status > 0) {
                at += std::size_t(status);
                continue;
            }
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
}

}  // namespace corvane::posix
