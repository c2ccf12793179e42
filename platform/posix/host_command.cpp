#include "platform/posix/host_command.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

extern char** environ;

namespace corvane::posix {

namespace {

constexpr std::string_view default_interpreter = "COMMAND.COM";
constexpr std::string_view host_shell = "/bin/sh";
constexpr std::string_view command_switch = "/C ";

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

bool runnable(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

DosError dos_error_of_spawn(int error) {
    switch (error) {
        case ENOMEM:
        case EAGAIN:
            return DosError::not_enough_memory;
        case ENOEXEC:
            return DosError::bad_format;
        case EACCES:
        case EPERM:
            return DosError::access_denied;
        default:
            return DosError::file_not_found;
    }
}

// While the command runs, the terminal's interrupt and quit keys are meant for
// it alone: the program ignores them until the command has ended, and the
// command starts with the default handling of every signal this program ignores.
class SignalsForChild {
public:
    SignalsForChild() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGINT, &ignore, &saved_int_);
        ::sigaction(SIGQUIT, &ignore, &saved_quit_);
    }
    ~SignalsForChild() {
        ::sigaction(SIGINT, &saved_int_, nullptr);
        ::sigaction(SIGQUIT, &saved_quit_, nullptr);
    }
    SignalsForChild(const SignalsForChild&) = delete;
    SignalsForChild& operator=(const SignalsForChild&) = delete;

private:
    struct sigaction saved_int_ {};
    struct sigaction saved_quit_ {};
};

}  // namespace

bool names_default_interpreter(std::string_view dos_path) {
    std::size_t start = dos_path.find_last_of("\\/:");
    std::string_view name = start == std::string_view::npos ? dos_path : dos_path.substr(start + 1);
    return same_letters(name, default_interpreter);
}

HostCommand host_command_for(std::string_view dos_path, std::string_view command_tail) {
    HostCommand command;
    bool with_text = !command_tail.empty();
    std::string_view text = command_tail;
    if (text.substr(0, command_switch.size()) == command_switch)
        text.remove_prefix(command_switch.size());
    if (names_default_interpreter(dos_path)) {
        command.program = host_shell;
        if (with_text) command.arguments = {"-c", std::string(text)};
    } else {
        command.program = dos_path;
        if (with_text) command.arguments = {"/C", std::string(text)};
    }
    return command;
}

DosError run_host_command(const HostCommand& command) {
    if (!runnable(command.program)) return DosError::file_not_found;

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const std::string& argument : command.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    SignalsForChild signals;
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0) return DosError::not_enough_memory;
    sigset_t to_default;
    sigemptyset(&to_default);
    sigaddset(&to_default, SIGPIPE);
    sigaddset(&to_default, SIGINT);
    sigaddset(&to_default, SIGQUIT);
    ::posix_spawnattr_setsigdefault(&attributes, &to_default);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    int spawned =
        ::posix_spawn(&child, command.program.c_str(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return dos_error_of_spawn(spawned);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return DosError::none;
}

}  // namespace corvane::posix
