// Start-up: the machine taken over, step by step, before the dialogue's first
// step. Nothing is written during start-up except a refusal and the NO87
// notice.
#include "process/startup.h"

#include "console/screen_setup.h"
#include "process/set_up.h"
#include "system/endings.h"
#include "system/floating_point.h"
#include "system/machine.h"
#include "system/memory.h"
#include "system/memory_map.h"
#include "system/parked_vectors.h"
#include "system/runtime.h"

namespace corvane {

namespace {

constexpr uint16_t max_data_paragraphs = 0x1000;  // 64 KB
constexpr uint16_t pic_mask_port = 0x21;
constexpr uint8_t irq2_bit = 0x04;

bool version_at_least_2_10(const Machine& m) {
    return m.dos_major >= 3 || (m.dos_major == 2 && m.dos_minor >= 10);
}

// The data area runs from the data segment to the top of the program's
// memory, at most 64 KB; the block is shrunk to end there.
void place_data_area(Runtime& rt) {
    Pc& pc = rt.pc;
    Machine& m = rt.machine;
    m.psp_segment = pc.psp_segment();
    m.data_segment = pc.data_segment();
    uint16_t top = pc.peek16(m.psp_segment, psp::memory_top);
    uint16_t paragraphs = top > m.data_segment ? uint16_t(top - m.data_segment) : 0;
    if (paragraphs > max_data_paragraphs) paragraphs = max_data_paragraphs;
    m.data_paragraphs = paragraphs;
    uint16_t end = uint16_t(m.data_segment + paragraphs);
    pc.poke16(m.psp_segment, psp::memory_top, end);
    m.block_now = uint16_t(end - m.psp_segment);
    pc.resize_block(m.psp_segment, m.block_now);
}

void read_machine_kind(Runtime& rt) {
    Pc& pc = rt.pc;
    Machine& m = rt.machine;
    m.model = pc.peek(0xF000, 0xFFFE);
    if (m.model <= 0xFC || m.model == 0xFE)
        rt.keyboard.enhanced = (pc.peek(bios_data::segment, bios_data::keyboard_flags) & 0x10) != 0;
}

// The keyboard and timer vectors are parked in EFh and F0h, the timer tick
// in 0000:0512h; then the console records the screen.
void record_screen_and_keyboard(Runtime& rt) {
    Pc& pc = rt.pc;
    Machine& m = rt.machine;
    m.interrupt_mask = pc.in(pic_mask_port);
    if (m.model == 0xFC) pc.out(pic_mask_port, uint8_t(m.interrupt_mask & ~irq2_bit));
    park_keyboard_and_timer(rt);
    record_screen(rt);
}

void place_string_space(Runtime& rt) {
    uint32_t stack_top = uint32_t(rt.pc.fixed_data_bytes()) + stack_bytes;
    uint16_t end = data_area_end(rt.machine.data_paragraphs);
    if (end < stack_top) raise_error(rt, FatalCode::startup_out_of_memory);
    init_string_space(rt, uint16_t(stack_top), end);
}

// DOS must refuse the whole of memory and offer the largest block instead.
void take_far_memory(Runtime& rt) {
    Pc& pc = rt.pc;
    Machine& m = rt.machine;
    DosResult ask = pc.resize_block(m.psp_segment, 0xFFFF);
    if (ask.error == DosError::none || ask.error == DosError::arena_destroyed)
        raise_error(rt, FatalCode::memory_arena_error);
    if (ask.error != DosError::not_enough_memory) raise_error(rt, FatalCode::far_heap_corrupt);
    DosResult take = pc.resize_block(m.psp_segment, ask.value);
    if (take.error == DosError::arena_destroyed || take.error == DosError::not_enough_memory)
        raise_error(rt, FatalCode::memory_arena_error);
    if (take.error != DosError::none) raise_error(rt, FatalCode::far_heap_corrupt);
    m.block_paragraphs = ask.value;
    m.block_now = ask.value;
}

// A file, or a character device that is neither console input nor output.
bool redirected(Pc& pc, uint16_t handle) {
    DosResult info = pc.device_information(handle);
    if (info.error != DosError::none) return true;
    bool character_device = (info.value & 0x80) != 0;
    bool console = (info.value & 0x03) != 0;
    return !character_device || !console;
}

}  // namespace

void start_up(Runtime& rt) {
    Pc& pc = rt.pc;
    Machine& m = rt.machine;

    Pc::DosVersion version = pc.dos_version();
    if (version.major < 2) pc.terminate_dos1();
    place_data_area(rt);
    m.environment_segment = pc.peek16(m.psp_segment, psp::environment);
    m.dos_major = version.major;
    m.dos_minor = version.minor;
    m.start_vector_00 = pc.get_vector(0x00);
    set_up_floating_point(rt);

    if (!version_at_least_2_10(m)) raise_error(rt, FatalCode::requires_dos_2_10);
    take_traps(rt);
    read_machine_kind(rt);
    record_screen_and_keyboard(rt);
    place_string_space(rt);
    take_far_memory(rt);
    rt.stdout_redirected = redirected(pc, 1);
    rt.stdin_redirected = redirected(pc, 0);
    take_break_checking(rt);
    release_all_results(rt);
}

}  // namespace corvane
