// The program's stack and its storage for before the first command. The
// emulated PC runs the program on the host's own stack, so going on on another
// stack is a plain call; that it never comes back is the program's promise.
#include <stdexcept>

#include "platform/emulated/pc_state.h"

namespace corvane::emulated {

void EmulatedPc::continue_on_stack(uint16_t /*stack_top*/, void (*next)(void*), void* argument) {
    ++state_->changes;
    next(argument);
    throw std::logic_error("emulated PC: the program came back to a stack it had left");
}

uint8_t* EmulatedPc::line_storage() { return state_->line_storage; }

}  // namespace corvane::emulated
