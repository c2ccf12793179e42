#include "platform/posix/arguments.h"

#include <cstring>

namespace corvane::posix {

namespace {

constexpr const char* version_text = "corvane 1.0\n";

// Short enough for one screen; the manual page has the rest.
constexpr const char* usage_text =
    "Usage: corvane [ARGUMENT]...\n"
    "       corvane -- [ARGUMENT]...\n"
    "       corvane --help | --version\n"
    "\n"
    "A text-mode launcher for DOOM: shows the command line the game would\n"
    "receive, asks whether to run DOOM, lets you type a new command line, runs\n"
    "RIDAZID with it through the command interpreter and says goodbye.\n"
    "\n"
    "The arguments, joined by blanks, are the game's command line, shown and\n"
    "handed on in capitals. DOS holds at most 126 characters, the blank in\n"
    "front included; a longer line is refused (exit status 255). At most 115\n"
    "of them reach the game; a longer command line ends with \"Illegal\n"
    "function call\" (exit status 5). \"--\" as the first argument hands\n"
    "everything after it on, --help and --version included.\n"
    "\n"
    "Environment:\n"
    "  COMSPEC    the command interpreter; COMMAND.COM (the default) runs the\n"
    "             command with /bin/sh -c, so RIDAZID is found on PATH\n"
    "  NO87       no coprocessor is used; a value that is not blank is shown\n"
    "             at the start and after the command\n"
    "  NO_COLOR   not empty: no colours\n"
    "  COLORTERM  truecolor or 24bit: the PC's exact colours, otherwise the 16\n"
    "             ANSI colours\n"
    "\n"
    "Exit status:\n"
    "  0    a normal end: the farewell, the answer n, or redirected input ended\n"
    "  1    Ctrl+C while the new command line is typed\n"
    "  n    a failure report for error n, such as 5 \"Illegal function call\"\n"
    "  255  a fatal failure, or a command line that DOS cannot carry\n"
    "\n"
    "The keys, the terminal and the text encoding: man corvane\n";

}  // namespace

Invocation invocation_of(int argc, const char* const* argv) {
    Invocation invocation;
    if (argc < 2) return invocation;
    const char* first = argv[1];
    if (std::strcmp(first, "--") == 0)
        invocation.first_game_argument = 2;
    else if (argc == 2 && std::strcmp(first, "--help") == 0)
        invocation.request = Request::help;
    else if (argc == 2 && std::strcmp(first, "--version") == 0)
        invocation.request = Request::version;
    return invocation;
}

int answer(Request request, std::FILE* output) {
    std::fputs(request == Request::version ? version_text : usage_text, output);
    // A text that did not arrive (a full disk, a closed pipe) is a failure,
    // not a success: the caller asked for nothing else.
    if (std::fflush(output) != 0 || std::ferror(output)) {
        std::fputs("corvane: the text could not be written\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace corvane::posix
