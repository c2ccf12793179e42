// Waiting until a descriptor can be read or written. select(), not poll():
// macOS's poll() does not work on devices, /dev/tty among them (it answers
// POLLNVAL at once), and the terminal is a device.
#pragma once

namespace corvane::posix {

enum class Readiness { readable, writable };

// 1 when fd is ready, 0 when timeout_ms (-1: no limit) ran out first, -1 on
// an error with errno set (EINTR when a signal came).
int wait_for(int fd, Readiness readiness, int timeout_ms);

}  // namespace corvane::posix
