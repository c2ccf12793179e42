// The C++ side of the interrupt stubs: where each stub enters the core's
// handlers, and the far addresses the core puts into the vectors.
#include "platform/dos/dos_call.h"
#include "platform/dos/dos_pc.h"

extern "C" {
// handler_stubs.S
void dos_divide_stub();
void dos_overflow_stub();
void dos_critical_stub();
void dos_floating_point_stub();
extern uint16_t dos_critical_ax;
extern uint16_t dos_critical_di;
extern uint16_t dos_critical_attributes;
}

namespace corvane::dos {

namespace {
Handlers* installed = nullptr;  // zero-filled data, set by set_handlers
}

FarPtr DosPc::handler_entry(Handler handler) {
    void (*stub)() = dos_floating_point_stub;
    switch (handler) {
        case Handler::DivideError:
            stub = dos_divide_stub;
            break;
        case Handler::Overflow:
            stub = dos_overflow_stub;
            break;
        case Handler::CriticalError:
            stub = dos_critical_stub;
            break;
        case Handler::FloatingPoint:
        case Handler::Break:
        case Handler::BreakKey:
            break;
    }
    return FarPtr{offset_of(reinterpret_cast<const void*>(stub)), own_segment()};
}

void DosPc::set_handlers(Handlers* handlers) { installed = handlers; }

}  // namespace corvane::dos

// Entered from the stubs with DS = ES = SS = CS.
// The handlers are declared [[noreturn]], which a virtual call does not carry.
extern "C" [[noreturn]] void dos_divide_error() {
    corvane::dos::installed->divide_error();
    __builtin_unreachable();
}

extern "C" [[noreturn]] void dos_overflow() {
    corvane::dos::installed->overflow();
    __builtin_unreachable();
}

// Returns only when the core answers "ignore"; the stub then fails the call.
extern "C" void dos_critical_error() {
    corvane::CriticalError error;
    error.ah = uint8_t(dos_critical_ax >> 8);
    error.drive = uint8_t(dos_critical_ax);
    error.code = uint8_t(dos_critical_di);
    error.device_attributes = dos_critical_attributes;
    corvane::dos::installed->critical_error(error);
}
