// Load and execute on the host: the command interpreter that COMSPEC names,
// run as a host process while the program waits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace corvane::posix {

// What the host runs for an interpreter and its command tail.
struct HostCommand {
    std::string program;                 // host path
    std::vector<std::string> arguments;  // without the program's own name
};

// True when the DOS path names COMMAND.COM (any directory, any case): the
// default interpreter, which the host's shell stands in for.
bool names_default_interpreter(std::string_view dos_path);

// COMMAND.COM becomes /bin/sh -c TEXT; any other interpreter is run as the
// host program at that path with the arguments /C and TEXT. TEXT is the tail
// without its leading "/C "; an empty tail runs the interpreter on its own.
HostCommand host_command_for(std::string_view dos_path, std::string_view command_tail);

// Runs the command with the host's environment and the descriptors and
// terminal of this process, and waits until it has ended; its exit status is
// not looked at. Returns none, or the DOS error for a program that could not
// be started.
DosError run_host_command(const HostCommand& command);

}  // namespace corvane::posix
