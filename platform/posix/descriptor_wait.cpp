#include "platform/posix/descriptor_wait.h"

#include <poll.h>
#include <sys/select.h>

#include <cerrno>

namespace corvane::posix {

namespace {

WaitObserver wait_observer = nullptr;

void observe(int timeout_ms) {
    if (wait_observer != nullptr) wait_observer(timeout_ms);
}

timeval* limit_of(int timeout_ms, timeval& limit) {
    limit = {timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    return timeout_ms < 0 ? nullptr : &limit;
}

}  // namespace

void observe_waits(WaitObserver observer) { wait_observer = observer; }

int wait_for(int fd, Readiness readiness, int timeout_ms) {
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    observe(timeout_ms);
    if (fd >= FD_SETSIZE) {
        // Beyond what select() can name; such a descriptor is no terminal
        // this program opened at start-up.
        pollfd ready{fd, short(readiness == Readiness::readable ? POLLIN : POLLOUT), 0};
        return ::poll(&ready, 1, timeout_ms);
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval limit{};
    timeval* until = limit_of(timeout_ms, limit);
    return readiness == Readiness::readable ? ::select(fd + 1, &set, nullptr, nullptr, until)
                                            : ::select(fd + 1, nullptr, &set, nullptr, until);
}

int wait_readable(int fd, int wake_fd, int timeout_ms, ReadReady& ready) {
    ready = {};
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    observe(timeout_ms);
    if (fd >= FD_SETSIZE || wake_fd >= FD_SETSIZE) {
        pollfd descriptors[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
        const int found = ::poll(descriptors, wake_fd < 0 ? 1 : 2, timeout_ms);
        ready.fd = found > 0 && descriptors[0].revents != 0;
        ready.wake = found > 0 && wake_fd >= 0 && descriptors[1].revents != 0;
        return found;
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    if (wake_fd >= 0) FD_SET(wake_fd, &set);
    timeval limit{};
    timeval* until = limit_of(timeout_ms, limit);
    const int found = ::select((fd > wake_fd ? fd : wake_fd) + 1, &set, nullptr, nullptr, until);
    ready.fd = found > 0 && FD_ISSET(fd, &set);
    ready.wake = found > 0 && wake_fd >= 0 && FD_ISSET(wake_fd, &set);
    return found;
}

}  // namespace corvane::posix
