// The program's stack. The emulated PC runs the program on the host's own
// stack, so going on on another stack is a plain call; that it never comes
// back is the program's promise.
#include <stdexcept>

#include "platform/emulated/pc_state.h"

namespace corvane::emulated {

void EmulatedPc::continue_on_stack(uint16_t /*stack_top*/, void (*next)(void*), void* argument) {
    ++state_->changes;
    next(argument);
    throw std::logic_error("emulated PC: the program came back to a stack it had left");
}

}  // namespace corvane::emulated
