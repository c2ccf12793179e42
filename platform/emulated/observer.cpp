// What a harness may watch while a program runs on the machine: the program's
// handlers, which lead to its state.
#include "platform/emulated/pc_state.h"

namespace corvane::emulated {

Handlers* EmulatedPc::program_handlers() const {
    return state_->handlers;
}

}  // namespace corvane::emulated
