// Waiting until a descriptor can be read or written. select(), not poll():
// macOS's poll() does not work on devices, /dev/tty among them (it answers
// POLLNVAL at once), and the terminal is a device.
#pragma once

namespace corvane::posix {

enum class Readiness { readable, writable };

// 1 when fd is ready, 0 when timeout_ms (-1: no limit) ran out first, -1 on
// an error with errno set (EINTR when a signal came).
int wait_for(int fd, Readiness readiness, int timeout_ms);

// What wait_readable found: either descriptor, or both, ready to be read.
struct ReadReady {
    bool fd = false;
    bool wake = false;
};

// Waits until fd or wake_fd (-1: none) can be read; the result of select as
// above, with what was ready in ready.
int wait_readable(int fd, int wake_fd, int timeout_ms, ReadReady& ready);

// For tests: called before every wait above with its limit (-1: none), so
// that a test can count the waits and act in them, without timing anything.
using WaitObserver = void (*)(int timeout_ms);
void observe_waits(WaitObserver observer);

}  // namespace corvane::posix
