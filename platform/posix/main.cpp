// The native corvane: the emulated PC wired to the host. The arguments become
// the command tail, the host's environment the environment block, descriptors
// 0 and 1 the DOS handles 0 and 1, the controlling terminal the screen and
// the keyboard, and load and execute runs a host process.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>

#include "launcher/program.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/posix/arguments.h"
#include "platform/posix/descriptor_wait.h"
#include "platform/posix/dos_command_line.h"
#include "platform/posix/host_command.h"
#include "platform/posix/host_handles.h"
#include "platform/posix/terminal.h"
#include "platform/posix/terminal_screen.h"
#include "platform/posix/terminal_signals.h"
#include "platform/posix/terminal_style.h"
#include "platform/posix/text_encoding.h"

extern char** environ;

namespace corvane::posix {

namespace {

constexpr int refused_status = 255;
constexpr int answer_timeout_ms = 500;

// The exit status of a run. A program that waits for a key that can never
// come (there is no terminal) ends like the end of redirected input at a
// question: normally, with status 0. DOS 1.x ends carry no status.
int exit_status_of(const emulated::Ending& ending) {
    switch (ending.kind) {
        case emulated::Ending::Kind::terminated:
            return ending.status;
        case emulated::Ending::Kind::terminated_dos1:
            return 0;
        case emulated::Ending::Kind::keys_exhausted:
            return 0;
    }
    return refused_status;
}

// The host around the emulated PC: the terminal, when there is one, and how
// its screen is shown.
struct Host {
    Terminal terminal;
    TerminalStyle style;
    std::unique_ptr<TerminalScreen> screen;
    emulated::EmulatedPc* pc = nullptr;
    bool output_on_terminal = false;
    bool cursor_known = false;  // the PC's cursor starts where the terminal's is
    FoundScreen found;          // the PC's screen on the terminal at start-up

    bool on_terminal() const { return screen != nullptr && pc != nullptr; }
};

DosError hand_off(Host& host, emulated::EmulatedPc& pc, const emulated::ExecRequest& request) {
    // The command as the host's own text.
    HostCommand command = host.style.utf8 ? host_command_for(utf8_of_cp437(request.path),
                                                             utf8_of_cp437(request.command_tail))
                                          : host_command_for(request.path, request.command_tail);
    // The command gets the terminal as it was before the program started.
    if (host.on_terminal()) host.screen->release(pc);
    host.terminal.leave_raw();
    const DosError error = run_host_command(command);
    host.terminal.enter_raw();
    if (host.on_terminal()) host.screen->resume(pc);
    return error;
}

emulated::Config host_config(Host& host, std::string tail, std::vector<std::string> environment) {
    emulated::Config config;
    // Without a terminal: an unseen 80x25 colour text screen with the cursor at
    // row 1, column 1.
    config.adapter = emulated::AdapterKind::vga;
    config.video_mode = 3;
    config.rows = 25;
    config.cursor_row = 0;
    config.cursor_column = 0;
    config.dos_major = 5;
    config.dos_minor = 0;
    config.command_tail = std::move(tail);
    config.environment = std::move(environment);
    config.standard_input = host_device(STDIN_FILENO, host.style.utf8);
    config.standard_output = host_device(STDOUT_FILENO, host.style.utf8);
    config.key_source = [](std::vector<uint16_t>&, bool) { return false; };
    config.exec = [&host](emulated::EmulatedPc& pc, const emulated::ExecRequest& request) {
        return hand_off(host, pc, request);
    };
    if (!host.terminal.present()) return config;

    // The screen found: the terminal's size and cursor.
    // A terminal named dumb, or none named, is asked nothing and waited for
    // not at all.
    if (!host.style.answers_queries) host.terminal.ask_nothing();
    const TerminalAnswers answers =
        host.style.answers_queries
            ? host.terminal.query(answer_timeout_ms, host.style.asks_cursor_style)
            : TerminalAnswers{};
    // The cursor's shape as found is the one every ending gives back.
    if (answers.cursor_style >= 0) host.style.cursor_style = answers.cursor_style;
    const FoundScreen found = found_screen(host.terminal.size(), answers.cursor_found,
                                           answers.cursor_row, answers.cursor_column);
    host.found = found;
    config.video_mode = found.video_mode;
    config.rows = found.rows;
    if (found.taken_over) {
        config.cursor_row = found.cursor_row;
        config.cursor_column = found.cursor_column;
        host.cursor_known = config.cursor_column == answers.cursor_column;
    }
    host.screen =
        std::make_unique<TerminalScreen>(host.terminal, host.style, answers.kitty_keyboard);
    // A handle on the terminal is the console: its output is drawn on the
    // screen, its input read from the keyboard.
    if (::isatty(STDIN_FILENO)) {
        config.standard_input = emulated::Device::console();
    } else {
        // Answers from a pipe may keep the program waiting: what it has
        // written so far, the question above all, is shown first.
        auto read = std::move(config.standard_input.host_read);
        config.standard_input.host_read = [&host, read](uint8_t* buffer, uint16_t count) {
            if (host.on_terminal() && wait_for(STDIN_FILENO, Readiness::readable, 0) == 0)
                host.screen->flush(*host.pc);
            return read(buffer, count);
        };
    }
    if (::isatty(STDOUT_FILENO)) {
        config.standard_output = emulated::Device::console();
        host.output_on_terminal = true;
    }
    config.key_source = [&host](std::vector<uint16_t>& keys, bool wait) {
        // A paste is handed out a key at a time: drawn once, when it is all in.
        if (host.on_terminal() && !host.terminal.keys_waiting()) host.screen->flush(*host.pc, true);
        return host.terminal.read_keys(keys, wait);
    };
    config.before_scroll = [&host](const emulated::ScrollEvent& scroll) {
        return host.on_terminal() && host.screen->before_scroll(*host.pc, scroll);
    };
    config.before_beep = [&host] {
        // A beep for a pasted key is the line refusing it: the paste is cut.
        host.terminal.program_beeped();
        // A beep written to redirected output goes there, not to the terminal.
        if (!host.on_terminal() || !host.output_on_terminal) return;
        host.screen->beep();
    };
    return config;
}

int run(int argc, const char* const* argv) {
    // --help and --version answer before anything else: no dialogue, and the
    // terminal is not touched.
    const Invocation invocation = invocation_of(argc, argv);
    if (invocation.request != Request::run) return answer(invocation.request, stdout);
    open_missing_standard_descriptors();
    // A reader that has gone away makes a write fail, which DOS reports as a
    // critical error, instead of killing the program.
    ::signal(SIGPIPE, SIG_IGN);
    std::setlocale(LC_CTYPE, "");
    Host host;
    host.style = terminal_style(std::getenv("TERM"), std::getenv("COLORTERM"),
                                std::getenv("NO_COLOR"), nl_langinfo(CODESET));

    CommandTail tail =
        dos_command_tail(argc, argv, host.style.utf8, invocation.first_game_argument);
    if (!tail.error.empty()) {
        std::fprintf(stderr, "corvane: %s\n", tail.error.c_str());
        return refused_status;
    }
    Environment environment = dos_environment(environ, host.style.utf8);
    for (const std::string& entry : environment.unconvertible)
        std::fprintf(
            stderr,
            "corvane: %s left out of the DOS environment: the PC's character set lacks it\n",
            entry.c_str());
    for (const std::string& entry : environment.skipped) {
        std::string name = entry.substr(0, entry.find('='));
        std::fprintf(stderr, "corvane: %s left out: the DOS environment holds at most %zu bytes\n",
                     name.c_str(), max_environment_bytes);
    }

    // The screen is the controlling terminal whenever the program is used
    // from one, also with standard output redirected.
    if (::isatty(STDIN_FILENO) || ::isatty(STDOUT_FILENO)) {
        if (host.terminal.open_controlling(host.style.utf8)) {
            host.terminal.set_linux_console(host.style.linux_console);
            host.terminal.enter_raw();
        }
    }

    int status = refused_status;
    emulated::EmulatedPc pc(
        host_config(host, std::move(tail.text), std::move(environment.entries)));
    host.pc = &pc;
    if (host.on_terminal()) host.screen->start(pc, host.found, host.cursor_known);
    const char* internal_failure = nullptr;
    int ending_signal = 0;
    try {
        status = exit_status_of(pc.run(run_program));
    } catch (const emulated::ProgramEnded& ended) {
        status = exit_status_of(ended.ending);
    } catch (const EndingSignal& signal) {
        ending_signal = signal.number;
        status = 128 + signal.number;  // as the shell reports it, should the signal not end it
    } catch (const std::exception& failure) {
        internal_failure = failure.what();
        status = refused_status;
    } catch (...) {
        internal_failure = "";
        status = refused_status;
    }
    if (host.on_terminal()) host.screen->end(pc, ending_signal != 0);
    host.terminal.leave_raw();
    print_kept_reports();
    if (internal_failure != nullptr)
        std::fprintf(stderr, "corvane: internal failure%s%s\n", *internal_failure ? ": " : "",
                     internal_failure);
    if (ending_signal != 0) end_by_signal(ending_signal);
    return status;
}

}  // namespace

}  // namespace corvane::posix

int main(int argc, char** argv) { return corvane::posix::run(argc, argv); }
