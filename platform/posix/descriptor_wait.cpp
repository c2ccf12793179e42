#include "platform/posix/descriptor_wait.h"

#include <poll.h>
#include <sys/select.h>

#include <cerrno>

namespace corvane::posix {

int wait_for(int fd, Readiness readiness, int timeout_ms) {
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    if (fd >= FD_SETSIZE) {
        // Beyond what select() can name; such a descriptor is no terminal
        // this program opened at start-up.
        pollfd ready{fd, short(readiness == Readiness::readable ? POLLIN : POLLOUT), 0};
        return ::poll(&ready, 1, timeout_ms);
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    timeval* until = timeout_ms < 0 ? nullptr : &limit;
    return readiness == Readiness::readable ? ::select(fd + 1, &set, nullptr, nullptr, until)
                                            : ::select(fd + 1, nullptr, &set, nullptr, until);
}

}  // namespace corvane::posix
