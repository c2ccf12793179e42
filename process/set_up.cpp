// The set-up step that comes before the dialogue's first statement: the stack
// above the fixed data and the string space behind it.
#include "process/set_up.h"

#include "system/endings.h"
#include "system/memory.h"
#include "system/runtime.h"

namespace corvane {

void set_up(Runtime& rt, int16_t /*first*/, int16_t stack_size) {
    uint32_t stack = stack_size > 0 ? uint32_t(stack_size) : stack_bytes;
    uint32_t stack_top = uint32_t(rt.pc.fixed_data_bytes()) + stack;
    uint32_t end = uint32_t(rt.machine.data_paragraphs) * 16;
    if (stack_top > end) raise_error(rt, FatalCode::out_of_stack_space);
    uint16_t space_end = data_area_end(rt.machine.data_paragraphs);
    if (stack_top >= space_end) raise_error(rt, ErrorNumber::out_of_memory);
    // The dialogue's variables are empty when it starts, and no result is
    // held: the string space starts afresh behind the stack.
    init_string_space(rt, uint16_t(stack_top), space_end);
    // Corvane opens no files, so there are none to close.
}

}  // namespace corvane
