// KEYCOUNT.COM: ends with the number of keystrokes waiting in the BIOS
// keyboard buffer as its status, leaving them there.
#include <cstdint>

#include "tests/dos/tool_file.h"

using namespace corvane::dos::tool;

extern "C" [[noreturn]] void dos_main() { finish(uint8_t(waiting_keys().bytes / 2)); }
