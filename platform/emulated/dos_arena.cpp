// DOS's memory arena: the chain of memory control blocks from the first MCB
// to the 'Z' block at the top of conventional memory, function 4Ah on it, and
// load-and-execute, which gives the child the largest free block while it runs.
#include "platform/emulated/pc_state.h"

namespace corvane::emulated {

namespace {

bool is_signature(uint8_t byte) { return byte == 'M' || byte == 'Z'; }

}  // namespace

// The largest block DOS could hand out, counting runs of adjacent free blocks
// as one, as DOS joins them when it allocates. 0 on a broken chain.
uint16_t EmulatedPc::State::largest_free() {
    uint32_t largest = 0;
    uint32_t run = 0;
    bool in_run = false;
    uint32_t segment = arena_start;
    for (int steps = 0; steps < 0x10000 && segment < memory_top; ++steps) {
        const uint16_t s = uint16_t(segment);
        if (!is_signature(at(s, mcb::signature))) return 0;
        const uint16_t size = word(s, mcb::size);
        if (word(s, mcb::owner) == 0) {
            run = in_run ? run + 1 + size : size;
            in_run = true;
            if (run > largest) largest = run;
        } else {
            in_run = false;
        }
        if (at(s, mcb::signature) == 'Z') break;
        segment += 1u + size;
    }
    return uint16_t(largest > 0xFFFF ? 0xFFFF : largest);
}

bool EmulatedPc::State::consistent() {
    uint32_t segment = arena_start;
    for (int steps = 0; steps < 0x10000; ++steps) {
        if (segment >= memory_top) return false;
        const uint16_t s = uint16_t(segment);
        const uint8_t signature = at(s, mcb::signature);
        if (!is_signature(signature)) return false;
        segment += 1u + word(s, mcb::size);
        if (signature == 'Z') return segment == memory_top;
    }
    return false;
}

// INT 21h function 4Ah: resize memory block. The block first takes in every
// free block that follows it (as DOS does, whatever the request); it grows
// only into those. Returns the DOS error; on error 8, largest is the most the
// block can have.
DosError EmulatedPc::State::resize(uint16_t segment, uint16_t paragraphs, uint16_t& largest) {
    const uint16_t block = uint16_t(segment - 1);
    if (segment == 0 || !is_signature(at(block, mcb::signature))) return DosError::invalid_block;
    uint16_t size = word(block, mcb::size);
    while (at(block, mcb::signature) == 'M') {
        const uint32_t next = uint32_t(block) + 1 + size;
        if (next >= memory_top) return DosError::arena_destroyed;
        const uint16_t n = uint16_t(next);
        if (!is_signature(at(n, mcb::signature))) return DosError::arena_destroyed;
        if (word(n, mcb::owner) != 0) break;
        size = uint16_t(size + 1 + word(n, mcb::size));
        at(block, mcb::signature) = at(n, mcb::signature);
        set_word(block, mcb::size, size);
    }
    if (paragraphs > size) {
        largest = size;
        return DosError::not_enough_memory;
    }
    if (paragraphs < size) {
        const uint16_t rest = uint16_t(block + 1 + paragraphs);
        at(rest, mcb::signature) = at(block, mcb::signature);
        set_word(rest, mcb::owner, 0);
        set_word(rest, mcb::size, uint16_t(size - paragraphs - 1));
        at(block, mcb::signature) = 'M';
        set_word(block, mcb::size, paragraphs);
    }
    return DosError::none;
}

DosResult EmulatedPc::resize_block(uint16_t segment, uint16_t paragraphs) {
    ++state_->changes;
    uint16_t largest = 0;
    const DosError error = state_->resize(segment, paragraphs, largest);
    return {error, error == DosError::not_enough_memory ? largest : uint16_t(0)};
}

// INT 21h function 4Bh, subfunction 00h: load and execute program. The child
// gets the largest free block, as a .COM program would; the hook plays the
// child, and its block is freed when it returns.
DosError EmulatedPc::load_and_execute(const char* path, const ExecParameters& parameters) {
    ++state_->changes;
    State& s = *state_;
    if (!s.consistent()) return DosError::arena_destroyed;
    const uint16_t needed = s.config.interpreter_paragraphs;
    if (s.largest_free() < needed) return DosError::not_enough_memory;

    // Find the largest free run and join it into one block.
    uint16_t child = 0;
    uint16_t best = 0;
    for (uint16_t segment = s.arena_start;;) {
        if (s.word(segment, mcb::owner) == 0) {
            uint16_t ignored = 0;
            s.set_word(segment, mcb::owner, 0xFFFF);  // hold it while it takes in its neighbours
            s.resize(uint16_t(segment + 1), 0xFFFF, ignored);
            s.set_word(segment, mcb::owner, 0);
            if (s.word(segment, mcb::size) >= best) {
                best = s.word(segment, mcb::size);
                child = segment;
            }
        }
        if (s.at(segment, mcb::signature) == 'Z') break;
        segment = uint16_t(segment + 1 + s.word(segment, mcb::size));
    }
    s.set_word(child, mcb::owner, uint16_t(child + 1));

    ExecRequest request;
    request.path = path != nullptr ? path : "";
    if (parameters.command_tail != nullptr) {
        const uint8_t* tail = parameters.command_tail;
        request.tail_count = tail[0];
        request.command_tail.assign(reinterpret_cast<const char*>(tail + 1), tail[0]);
        request.tail_bytes.assign(tail, tail + tail[0] + 2);
    }
    if (parameters.fcb1 != nullptr) request.fcb1.assign(parameters.fcb1, parameters.fcb1 + 16);
    if (parameters.fcb2 != nullptr) request.fcb2.assign(parameters.fcb2, parameters.fcb2 + 16);
    request.environment_segment = parameters.environment_segment;
    request.program_block_paragraphs = program_block_paragraphs();
    request.break_pending = s.break_pending();
    s.execs.push_back(request);

    const DosError code = s.config.exec ? s.config.exec(*this, request) : DosError::none;
    s.set_word(child, mcb::owner, 0);
    return code;
}

uint16_t EmulatedPc::program_block_paragraphs() const {
    return state_->word(uint16_t(state_->psp - 1), mcb::size);
}

uint16_t EmulatedPc::largest_free_paragraphs() const { return state_->largest_free(); }

bool EmulatedPc::arena_consistent() const { return state_->consistent(); }

}  // namespace corvane::emulated
