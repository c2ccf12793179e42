// The program's memory block as the string space sees it: the data area
// ends where the block ends, never more than 64 KB from its start.
#include "system/memory.h"

#include "system/runtime.h"

namespace corvane {

// Never more than 64 KB from the data area's start, and even.
uint16_t data_area_end(uint16_t paragraphs) {
    uint32_t end = uint32_t(paragraphs) * 16;
    if (end > 0xFFFF) end = 0xFFFF;
    return uint16_t(end & ~1u);
}

void fit_string_space_to_block(Runtime& rt) {
    Machine& m = rt.machine;
    StringSpace& space = rt.strings;
    uint16_t before = uint16_t(m.data_segment - m.psp_segment);
    uint16_t in_block = m.block_now > before ? uint16_t(m.block_now - before) : 0;
    if (in_block > m.data_paragraphs) in_block = m.data_paragraphs;
    uint16_t end = data_area_end(in_block);
    uint16_t size = end > space.start ? uint16_t(end - space.start) : 0;
    if (size < space.used) size = space.used;
    space.size = size < space.full_size ? size : space.full_size;
}

bool grow_block(Runtime& rt) {
    Machine& m = rt.machine;
    if (m.block_now >= m.block_paragraphs) return false;
    uint16_t wanted = m.block_paragraphs;
    DosResult answer = rt.pc.resize_block(m.psp_segment, wanted);
    if (answer.error == DosError::not_enough_memory && answer.value > m.block_now) {
        wanted = answer.value;
        answer = rt.pc.resize_block(m.psp_segment, wanted);
    }
    if (answer.error != DosError::none) return false;
    m.block_now = wanted;
    fit_string_space_to_block(rt);
    return true;
}

}  // namespace corvane
