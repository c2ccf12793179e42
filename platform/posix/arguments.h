// What corvane's own arguments ask for. DOOM's options begin with a single
// dash, so the two long options a Linux user tries first, each alone, are
// Corvane's; everything else is the game's command line.
#pragma once

#include <cstdio>

namespace corvane::posix {

enum class Request {
    run,      // the dialogue, with the game's arguments
    help,     // --help: the usage on standard output
    version,  // --version: the name and version on standard output
};

struct Invocation {
    Request request = Request::run;
    // The index in argv of the first argument that belongs to the game's
    // command line: 2 behind a leading "--", which hands on all that follows.
    int first_game_argument = 1;
};

Invocation invocation_of(int argc, const char* const* argv);

// Writes what help or version asks for to output; the exit status.
int answer(Request request, std::FILE* output);

}  // namespace corvane::posix
