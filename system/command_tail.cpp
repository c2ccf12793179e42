// command_tail: the text that followed the program's name, from the PSP.
#include "system/command_tail.h"

#include "system/memory_map.h"
#include "system/runtime.h"

namespace corvane {

namespace {

uint8_t capital(uint8_t byte) { return byte >= 'a' && byte <= 'z' ? uint8_t(byte & ~0x20) : byte; }

}  // namespace

Str command_tail(Runtime& rt) {
    Pc& pc = rt.pc;
    uint16_t psp = rt.machine.psp_segment;
    uint16_t from = psp::tail_start;
    while (from <= psp::tail_last && pc.peek(psp, from) == ' ') ++from;
    uint16_t to = from;
    while (to <= psp::tail_last) {
        uint8_t byte = pc.peek(psp, to);
        if (byte == 0x0D || byte == 0x00) break;
        ++to;
    }
    Str tail = new_result(rt, uint16_t(to - from));
    if (to == from) return tail;
    uint8_t* text = result_bytes(rt, tail);
    for (uint16_t at = from; at < to; ++at) text[at - from] = capital(pc.peek(psp, at));
    return tail;
}

}  // namespace corvane
