// The native corvane: the emulated PC wired to the host. The arguments become
// the command tail, the host's environment the environment block, descriptors
// 0 and 1 the DOS handles 0 and 1, the terminal on standard input the
// keyboard, and load and execute runs a host process.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/emulated/emulated_pc.h"
#include "platform/posix/dos_command_line.h"
#include "platform/posix/host_command.h"
#include "platform/posix/host_handles.h"
#include "platform/posix/tty_keyboard.h"

extern char** environ;

namespace corvane::posix {

namespace {

constexpr int refused_status = 255;

// The exit status of a run. A program that waits for a key that can never
// come (standard input is no terminal) ends like the end of redirected input
// at a question: normally, with status 0. DOS 1.x ends carry no status.
int exit_status_of(const emulated::Ending& ending) {
    switch (ending.kind) {
        case emulated::Ending::Kind::terminated: return ending.status;
        case emulated::Ending::Kind::terminated_dos1: return 0;
        case emulated::Ending::Kind::keys_exhausted: return 0;
    }
    return refused_status;
}

uint16_t hand_off(const emulated::ExecRequest& request) {
    HostCommand command = host_command_for(request.path, request.command_tail);
    // The command gets the terminal in the mode it had before the program started.
    leave_raw_mode();
    uint16_t error = run_host_command(command);
    enter_raw_mode();
    return error;
}

emulated::Config host_config(std::string tail, std::vector<std::string> environment) {
    emulated::Config config;
    // No terminal front end yet: an unseen 80x25 colour text screen with the
    // cursor at row 1, column 1.
    config.adapter = emulated::AdapterKind::vga;
    config.video_mode = 3;
    config.rows = 25;
    config.cursor_row = 0;
    config.cursor_column = 0;
    config.dos_major = 5;
    config.dos_minor = 0;
    config.command_tail = std::move(tail);
    config.environment = std::move(environment);
    config.standard_input = host_device(STDIN_FILENO);
    config.standard_output = host_device(STDOUT_FILENO);
    config.key_source = read_terminal_keys;
    config.exec = [](emulated::EmulatedPc&, const emulated::ExecRequest& request) {
        return hand_off(request);
    };
    return config;
}

int run(int argc, const char* const* argv) {
    open_missing_standard_descriptors();
    // A reader that has gone away makes a write fail, which DOS reports as a
    // critical error, instead of killing the program.
    ::signal(SIGPIPE, SIG_IGN);

    CommandTail tail = dos_command_tail(argc, argv);
    if (!tail.error.empty()) {
        std::fprintf(stderr, "corvane: %s\n", tail.error.c_str());
        return refused_status;
    }
    Environment environment = dos_environment(environ);
    for (const std::string& entry : environment.skipped) {
        std::string name = entry.substr(0, entry.find('='));
        std::fprintf(stderr, "corvane: %s left out: the DOS environment holds at most %zu bytes\n",
                     name.c_str(), max_environment_bytes);
    }

    emulated::EmulatedPc pc(host_config(std::move(tail.text), std::move(environment.entries)));
    enter_raw_mode();
    int status = refused_status;
    try {
        status = exit_status_of(pc.run());
    } catch (const emulated::ProgramEnded& ended) {
        status = exit_status_of(ended.ending);
    } catch (const std::exception& failure) {
        leave_raw_mode();
        std::fprintf(stderr, "corvane: internal failure: %s\n", failure.what());
        return refused_status;
    } catch (...) {
        leave_raw_mode();
        std::fprintf(stderr, "corvane: internal failure\n");
        return refused_status;
    }
    leave_raw_mode();
    return status;
}

}  // namespace

}  // namespace corvane::posix

int main(int argc, char** argv) { return corvane::posix::run(argc, argv); }
