// run_command: the machine given back to DOS, the command interpreter run with
// "/C" and the text, and the machine taken again.
#include "process/hand_off.h"

#include "console/cursor.h"
#include "console/screen_end.h"
#include "process/set_up.h"
#include "system/endings.h"
#include "system/environment.h"
#include "system/floating_point.h"
#include "system/machine.h"
#include "system/memory.h"
#include "system/parked_vectors.h"
#include "system/runtime.h"

namespace corvane {

namespace {

constexpr uint8_t skip_leading_separators = 0x01;
constexpr char default_interpreter[] = "\\COMMAND.COM";

// Count, "/C ", the text and 0Dh; for an empty text the count 0 and 0Dh.
struct HandOffTail {
    uint8_t bytes[1 + 3 + max_command_text + 1] = {};
};

void build_tail(Runtime& rt, Str text, HandOffTail& tail) {
    uint16_t length = length_of(rt, text);
    if (length == 0) {
        tail.bytes[0] = 0;
        tail.bytes[1] = 0x0D;
        return;
    }
    tail.bytes[0] = uint8_t(3 + length);
    tail.bytes[1] = '/';
    tail.bytes[2] = 'C';
    tail.bytes[3] = ' ';
    const uint8_t* source = bytes_of(rt, text);
    for (uint16_t i = 0; i < length; ++i) tail.bytes[4 + i] = source[i];
    tail.bytes[4 + length] = 0x0D;
}

// The COMSPEC value, used unchanged; else COMMAND.COM in the root directory.
// A name too long for any DOS path cannot be started: cutting it short could
// start some other file, so it fails as a file that cannot be run does.
void find_interpreter(Runtime& rt, char (&path)[128]) {
    uint16_t value = find_in_environment(rt, "COMSPEC=");
    uint16_t length = 0;
    if (value != not_in_environment) {
        length = copy_from_environment(rt, value, reinterpret_cast<uint8_t*>(path), sizeof path);
        if (length == sizeof path) raise_error(rt, ErrorNumber::illegal_function_call);
    } else {
        for (; default_interpreter[length] != 0; ++length)
            path[length] = default_interpreter[length];
    }
    path[length] = 0;
}

// A failing resize: a destroyed arena, or any other answer that makes no
// sense for this block.
[[noreturn]] void memory_failure(Runtime& rt, DosError error) {
    raise_error(rt, error == DosError::arena_destroyed ? FatalCode::memory_arena_error
                                                       : FatalCode::far_heap_corrupt);
}

// The top of the stack that the hand-off goes on on.
uint16_t stack_top(Runtime& rt) {
    return uint16_t(rt.pc.fixed_data_bytes() + hand_off_stack_bytes);
}

// The texts in use go down against the hand-off's stack, over the stack
// that the dialogue ran on, which nothing needs any more.
void give_memory_back(Runtime& rt) {
    Machine& m = rt.machine;
    uint16_t used = compact_strings(rt);
    move_string_space(rt, stack_top(rt));
    uint32_t end = uint32_t(rt.strings.start) + used;
    uint16_t needed = uint16_t(m.data_segment - m.psp_segment + (end + 15) / 16);
    if (needed >= m.block_now) {
        m.paragraphs_given_back = 0;
        return;
    }
    DosResult answer = rt.pc.resize_block(m.psp_segment, needed);
    if (answer.error != DosError::none) memory_failure(rt, answer.error);
    m.paragraphs_given_back = uint16_t(m.block_now - needed);
    m.block_now = needed;
    fit_string_space_to_block(rt);
}

void take_memory_again(Runtime& rt) {
    Machine& m = rt.machine;
    Pc& pc = rt.pc;
    if (m.paragraphs_given_back == 0) return;
    uint16_t wanted = uint16_t(m.block_now + m.paragraphs_given_back);
    DosResult answer = pc.resize_block(m.psp_segment, wanted);
    if (answer.error == DosError::not_enough_memory) {
        // Something the command left behind holds part of the memory: take
        // what DOS offers; the string space grows into the rest later.
        if (answer.value < m.block_now) raise_error(rt, ErrorNumber::out_of_memory);
        wanted = answer.value;
        answer = pc.resize_block(m.psp_segment, wanted);
        if (answer.error == DosError::not_enough_memory)
            raise_error(rt, ErrorNumber::out_of_memory);
    }
    if (answer.error != DosError::none) memory_failure(rt, answer.error);
    m.block_now = wanted;
    m.paragraphs_given_back = 0;
    fit_string_space_to_block(rt);
}

// Out of line, so that the DOS build can drop it while the command runs:
// hand_off, which calls load and execute, stays resident as a whole.
[[gnu::noinline]] void give_machine_for_command(Runtime& rt) {
    Machine& m = rt.machine;
    give_memory_back(rt);

    give_break_checking_back(rt);
    give_traps_back(rt);

    unpark_for_command(rt);

    restore_floating_point_vectors(rt);
    set_vector_00(rt, m.start_vector_00);

    show_cursor(rt, rt.console.normal_shape);
}

void take_machine_after_command(Runtime& rt) {
    set_vector_00(rt, rt.pc.handler_entry(Handler::DivideError));
    set_up_floating_point(rt);

    park_after_command(rt);

    resume_after_hand_off(rt);

    take_traps(rt);
    take_break_checking(rt);
    take_memory_again(rt);
}

[[noreturn]] void after_command(void* argument) {
    Runtime& rt = *static_cast<Runtime*>(argument);
    take_machine_after_command(rt);

    const DosError error = rt.machine.command_error;
    if (error == DosError::not_enough_memory) raise_error(rt, ErrorNumber::out_of_memory);
    if (error != DosError::none) raise_error(rt, ErrorNumber::illegal_function_call);
    rt.machine.after_command(rt);
    __builtin_unreachable();  // the call through a pointer loses the caller's noreturn
}

// The machine given back, then the file control blocks filled: out of line,
// so that the DOS build can drop it while the command runs.
[[gnu::noinline]] void give_machine_and_parse(Runtime& rt, const uint8_t* tail, uint8_t* fcb1,
                                              uint8_t* fcb2) {
    give_machine_for_command(rt);

    // Three parses, each going on where the one before stopped, each taking
    // the one before's result code as its options.
    Pc& pc = rt.pc;
    const uint8_t* parse_at = tail[0] == 0 ? tail : tail + 4;
    uint8_t result = pc.parse_file_name(skip_leading_separators, parse_at, fcb1);
    result = pc.parse_file_name(result, parse_at, fcb1);
    pc.parse_file_name(result, parse_at, fcb2);
}

// What the hand-off takes along onto its own stack.
struct HandOff {
    Runtime* rt = nullptr;
    AfterCommand then = nullptr;
    HandOffTail tail;
    char path[128];
};

// What lies on the hand-off's stack while the command runs.
struct HandOffFrame {
    HandOff handing;
    uint8_t fcb1[16] = {};
    uint8_t fcb2[16] = {};
    ExecParameters parameters;
};

// The hand-off's things copied onto its own stack, the machine given back
// and the blocks filled: out of line, so that the DOS build can drop it
// while the command runs.
// (Built in place by the callee: the caller's code, resident, does nothing
// to it first.)
[[gnu::noinline]] HandOffFrame prepare_hand_off(const HandOff& handing) {
    HandOffFrame frame;
    frame.handing = handing;
    const uint8_t* tail = frame.handing.tail.bytes;
    give_machine_and_parse(*handing.rt, tail, frame.fcb1, frame.fcb2);
    frame.parameters.environment_segment = 0;
    frame.parameters.command_tail = tail;
    frame.parameters.fcb1 = frame.fcb1;
    frame.parameters.fcb2 = frame.fcb2;
    return frame;
}

// On the hand-off's stack, with nothing of the frames before it needed any
// more: the stack above it goes back to DOS with the texts moved down over it.
[[noreturn]] void hand_off(void* argument) {
    HandOffFrame frame = prepare_hand_off(*static_cast<HandOff*>(argument));
    Runtime& rt = *frame.handing.rt;
    rt.machine.command_error = rt.pc.load_and_execute(frame.handing.path, frame.parameters);
    rt.machine.after_command = frame.handing.then;

    // The tail, the name and the blocks are done with: what follows starts
    // again from the stack's top.
    rt.pc.continue_on_stack(stack_top(rt), after_command, &rt);
    __builtin_unreachable();  // the call through the interface loses its noreturn
}

}  // namespace

void run_command(Runtime& rt, Str text, AfterCommand then) {
    if (length_of(rt, text) > max_command_text) raise_error(rt, ErrorNumber::illegal_function_call);
    HandOff handing;
    handing.rt = &rt;
    handing.then = then;
    build_tail(rt, text, handing.tail);
    release(rt, text);
    find_interpreter(rt, handing.path);
    rt.pc.continue_on_stack(stack_top(rt), hand_off, &handing);
    __builtin_unreachable();  // the call through the interface loses its noreturn
}

}  // namespace corvane
