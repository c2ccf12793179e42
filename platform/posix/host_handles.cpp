#include "platform/posix/host_handles.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace corvane::posix {

namespace {

// A descriptor left non-blocking by whoever started us: wait until it is ready.
void wait_until_ready(int fd, short events) {
    pollfd ready{fd, events, 0};
    while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace

void open_missing_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() returns the lowest free descriptor, which is fd itself.
        int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0) ::close(opened);
    }
}

uint16_t device_information_of(int fd) {
    if (::isatty(fd)) return console_information;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode)) return character_information;
    return file_information;
}

int read_descriptor(int fd, uint8_t* buffer, uint16_t count) {
    for (;;) {
        ssize_t got = ::read(fd, buffer, count);
        if (got >= 0) return int(got);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            wait_until_ready(fd, POLLIN);
            continue;
        }
        return -1;
    }
}

int write_descriptor(int fd, const uint8_t* buffer, uint16_t count) {
    uint16_t done = 0;
    while (done < count) {
        ssize_t put = ::write(fd, buffer + done, count - done);
        if (put > 0) {
            done = uint16_t(done + put);
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            wait_until_ready(fd, POLLOUT);
            continue;
        }
        return -1;  // EIO, ENOSPC, EPIPE (SIGPIPE is ignored), or a write that moves nothing
    }
    return count;
}

emulated::Device host_device(int fd) {
    emulated::Device device;
    device.kind = emulated::Device::Kind::host;
    device.host_information = device_information_of(fd);
    device.character_device = (device.host_information & 0x0080) != 0;
    device.critical_code = fd == 0 ? read_fault : write_fault;
    device.host_read = [fd](uint8_t* buffer, uint16_t count) {
        return read_descriptor(fd, buffer, count);
    };
    device.host_write = [fd](const uint8_t* buffer, uint16_t count) {
        return write_descriptor(fd, buffer, count);
    };
    return device;
}

}  // namespace corvane::posix
