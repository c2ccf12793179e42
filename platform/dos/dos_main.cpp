// The C++ entry of CORVANE.COM, called by the start-up code with the stack
// above the fixed data.
#include <new>

#include "launcher/program.h"
#include "platform/dos/dos_pc.h"
#include "system/runtime.h"

namespace {

// The program's state lives in the zero-filled data rather than on the
// stack. Every function then reaches it at one fixed address, which the
// compiler works into the code instead of passing it from call to call: the
// program is about 1 KB smaller, for the state's 600 bytes in the fixed data.
alignas(corvane::Runtime) unsigned char runtime_storage[sizeof(corvane::Runtime)];

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    static corvane::dos::DosPc pc;
    corvane::run_program(*new (runtime_storage) corvane::Runtime(pc));
}
