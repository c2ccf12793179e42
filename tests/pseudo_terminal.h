// A pseudo-terminal pair for tests: the controlling side plays the terminal,
// the other side is what Corvane is given.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace corvane {

struct PseudoTerminalPair {
    int master = -1;  // the terminal's side: what it shows, what is typed
    int side = -1;    // the program's side
};

// Both ends, or -1 in either where the system has none to give.
inline PseudoTerminalPair open_pseudo_terminal() {
    PseudoTerminalPair pair;
    pair.master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (pair.master < 0 || ::grantpt(pair.master) != 0 || ::unlockpt(pair.master) != 0) return pair;
    pair.side = ::open(::ptsname(pair.master), O_RDWR | O_NOCTTY);
    return pair;
}

}  // namespace corvane
