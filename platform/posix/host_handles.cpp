#include "platform/posix/host_handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/descriptor_wait.h"
#include "platform/posix/text_encoding.h"

namespace corvane::posix {

namespace {

// A descriptor left non-blocking by whoever started us: wait until it is ready.
void wait_until_ready(int fd, Readiness readiness) {
    while (wait_for(fd, readiness, -1) < 0 && errno == EINTR) {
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
            wait_until_ready(fd, Readiness::readable);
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
            wait_until_ready(fd, Readiness::writable);
            continue;
        }
        return -1;  // EIO, ENOSPC, EPIPE (SIGPIPE is ignored), or a write that moves nothing
    }
    return count;
}

namespace {

// Messages kept for the end while standard error is the terminal, where
// they would break into the screen.
std::vector<std::string> later;

void report_left_out(const std::string& problem) {
    const std::string message = "corvane: standard input: " + problem +
                                " left out; the PC's character set (code page 437) lacks it\n";
    if (::isatty(STDERR_FILENO))
        later.push_back(message);
    else
        std::fputs(message.c_str(), stderr);
}

// A read of fd in UTF-8 that hands the PC at most count bytes of CP437.
int read_converted(int fd, Utf8Stream& stream, uint8_t* buffer, uint16_t count) {
    for (;;) {
        uint8_t bytes[512];
        const uint16_t want = count < sizeof bytes ? count : uint16_t(sizeof bytes);
        const int got = read_descriptor(fd, bytes, want);
        if (got < 0) return -1;
        if (got == 0) {
            if (stream.cut_off()) report_left_out("a character cut off at the end");
            return 0;
        }
        std::string problem;
        const std::string text = stream.take(
            std::string_view(reinterpret_cast<char*>(bytes), std::size_t(got)), problem);
        if (!problem.empty()) report_left_out(problem);
        if (text.empty()) continue;
        std::memcpy(buffer, text.data(), text.size());
        return int(text.size());
    }
}

int write_converted(int fd, const uint8_t* buffer, uint16_t count) {
    const std::string text =
        utf8_of_cp437(std::string_view(reinterpret_cast<const char*>(buffer), count));
    for (std::size_t done = 0; done < text.size();) {
        const uint16_t piece = uint16_t(text.size() - done < 0x8000 ? text.size() - done : 0x8000);
        if (write_descriptor(fd, reinterpret_cast<const uint8_t*>(text.data()) + done, piece) < 0)
            return -1;
        done += piece;
    }
    return count;
}

}  // namespace

void print_kept_reports() {
    for (const std::string& message : later) std::fputs(message.c_str(), stderr);
    later.clear();
}

emulated::Device host_device(int fd, bool utf8) {
    emulated::Device device;
    device.kind = emulated::Device::Kind::host;
    device.host_information = device_information_of(fd);
    device.character_device = (device.host_information & 0x0080) != 0;
    device.critical_code = fd == 0 ? read_fault : write_fault;
    if (utf8) {
        auto stream = std::make_shared<Utf8Stream>();
        device.host_read = [fd, stream](uint8_t* buffer, uint16_t count) {
            return read_converted(fd, *stream, buffer, count);
        };
        device.host_write = [fd](const uint8_t* buffer, uint16_t count) {
            return write_converted(fd, buffer, count);
        };
        return device;
    }
    device.host_read = [fd](uint8_t* buffer, uint16_t count) {
        return read_descriptor(fd, buffer, count);
    };
    device.host_write = [fd](const uint8_t* buffer, uint16_t count) {
        return write_descriptor(fd, buffer, count);
    };
    return device;
}

}  // namespace corvane::posix
