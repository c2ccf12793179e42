// The string space: one storage area in the data area, from the stack top to
// the end of the data area. New texts are added at the top; released texts
// leave holes that compaction squeezes out when a new text does not fit.
#include "system/strings.h"

#include "system/endings.h"
#include "system/memory.h"
#include "system/runtime.h"

namespace corvane {

namespace {

constexpr uint8_t owner_count = variable_count + result_slot_count;
constexpr uint8_t empty_text[1] = {0};

constexpr uint8_t result_owner(uint8_t slot) { return uint8_t(variable_count + slot); }

Descriptor& descriptor_of_owner(StringSpace& space, uint8_t owner) {
    return owner < variable_count ? space.variables[owner] : space.results[owner - variable_count];
}

bool owner_in_use(const StringSpace& space, uint8_t owner) {
    return owner < variable_count || space.result_in_use[owner - variable_count];
}

uint16_t header_length(const uint8_t* header) { return uint16_t(header[2] | (header[3] << 8)); }

void write_header(uint8_t* header, uint8_t owner, uint16_t length) {
    header[0] = owner;
    header[1] = text_check;
    header[2] = uint8_t(length);
    header[3] = uint8_t(length >> 8);
}

// Marks the text a descriptor points at as released.
void release_text(StringSpace& space, Descriptor& text) {
    if (text.length != 0) space.base[text.offset - text_header_bytes] = text_released;
    text = Descriptor{};
}

// Moves a text to a new owner (assignment takes a result's text over).
void set_owner(StringSpace& space, const Descriptor& text, uint8_t owner) {
    if (text.length != 0) space.base[text.offset - text_header_bytes] = owner;
}

// Copies from the first byte on, so it also moves a text down over itself.
void copy_bytes(uint8_t* target, const uint8_t* source, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) target[i] = source[i];
}

uint16_t room(const StringSpace& space) { return uint16_t(space.size - space.used); }

// After a hand-off the block may have come back smaller than the program had
// at start-up; ask DOS for more before giving up.
bool enlarge(Runtime& rt) {
    if (rt.strings.size >= rt.strings.full_size) return false;
    return grow_block(rt);
}

// Room for a text of length bytes and its header, at the top of the space.
uint16_t find_storage(Runtime& rt, uint16_t length) {
    StringSpace& space = rt.strings;
    uint32_t needed = uint32_t(length) + text_header_bytes;
    if (room(space) < needed) compact_strings(rt);
    if (room(space) < needed && enlarge(rt)) compact_strings(rt);
    if (room(space) < needed) raise_error(rt, ErrorNumber::out_of_string_space);
    uint16_t at = space.used;
    space.used = uint16_t(space.used + needed);
    return at;
}

}  // namespace

void init_string_space(Runtime& rt, uint16_t start, uint16_t end) {
    StringSpace& space = rt.strings;
    space = StringSpace{};
    space.base = rt.pc.near(start);
    space.start = start;
    space.size = end > start ? uint16_t(end - start) : 0;
    space.full_size = space.size;
}

void release_all_results(Runtime& rt) {
    StringSpace& space = rt.strings;
    for (uint8_t slot = 0; slot < result_slot_count; ++slot) {
        if (!space.result_in_use[slot]) continue;
        release_text(space, space.results[slot]);
        space.result_in_use[slot] = false;
    }
}

uint16_t length_of(Runtime& rt, Str value) {
    switch (value.kind) {
        case Str::Kind::constant:
            return value.constant_length;
        case Str::Kind::variable:
            return rt.strings.variables[value.index].length;
        case Str::Kind::result:
            return rt.strings.results[value.index].length;
    }
    return 0;
}

const uint8_t* bytes_of(Runtime& rt, Str value) {
    StringSpace& space = rt.strings;
    const Descriptor* text = nullptr;
    switch (value.kind) {
        case Str::Kind::constant:
            return value.constant != nullptr ? reinterpret_cast<const uint8_t*>(value.constant)
                                             : empty_text;
        case Str::Kind::variable:
            text = &space.variables[value.index];
            break;
        case Str::Kind::result:
            text = &space.results[value.index];
            break;
    }
    return text->length != 0 ? space.base + text->offset : empty_text;
}

uint8_t* result_bytes(Runtime& rt, Str result) {
    StringSpace& space = rt.strings;
    return space.base + space.results[result.index].offset;
}

void release(Runtime& rt, Str value) {
    StringSpace& space = rt.strings;
    if (value.kind != Str::Kind::result || !space.result_in_use[value.index]) return;
    release_text(space, space.results[value.index]);
    space.result_in_use[value.index] = false;
}

Str new_result(Runtime& rt, uint16_t length) {
    StringSpace& space = rt.strings;
    if (length == 0) return literal("", 0);
    uint8_t slot = 0;
    while (slot < result_slot_count && space.result_in_use[slot]) ++slot;
    if (slot == result_slot_count) raise_error(rt, ErrorNumber::string_formula_too_complex);
    uint16_t at = find_storage(rt, length);
    write_header(space.base + at, result_owner(slot), length);
    space.results[slot] = Descriptor{length, uint16_t(at + text_header_bytes)};
    space.result_in_use[slot] = true;
    return Str{Str::Kind::result, slot, 0, nullptr};
}

void assign(Runtime& rt, Variable target, Str value) {
    StringSpace& space = rt.strings;
    Str result = value;
    if (value.kind != Str::Kind::result) {
        uint16_t length = length_of(rt, value);
        result = new_result(rt, length);
        // The copy may have compacted the space: take the source's bytes now.
        if (length != 0) copy_bytes(result_bytes(rt, result), bytes_of(rt, value), length);
    }
    Descriptor& variable_text = space.variables[uint8_t(target)];
    release_text(space, variable_text);
    if (result.kind != Str::Kind::result) return;  // the empty value
    variable_text = space.results[result.index];
    set_owner(space, variable_text, uint8_t(target));
    space.results[result.index] = Descriptor{};
    space.result_in_use[result.index] = false;
}

Str concatenate(Runtime& rt, Str left, Str right) {
    uint16_t left_length = length_of(rt, left);
    uint16_t right_length = length_of(rt, right);
    uint32_t total = uint32_t(left_length) + right_length;
    if (total > max_string_length) raise_error(rt, ErrorNumber::illegal_function_call);
    if (total == 0) {
        release(rt, left);
        release(rt, right);
        return literal("", 0);
    }
    Str joined = new_result(rt, uint16_t(total));
    uint8_t* target = result_bytes(rt, joined);
    copy_bytes(target, bytes_of(rt, left), left_length);
    release(rt, left);
    copy_bytes(target + left_length, bytes_of(rt, right), right_length);
    release(rt, right);
    return joined;
}

Str char_string(Runtime& rt, int16_t code) {
    if (code < 0 || code > 255) raise_error(rt, ErrorNumber::illegal_function_call);
    const Str result = new_result(rt, 1);
    result_bytes(rt, result)[0] = uint8_t(code);
    return result;
}

bool equal(Runtime& rt, Str left, Str right) {
    uint16_t length = length_of(rt, left);
    bool same = length == length_of(rt, right);
    if (same) {
        const uint8_t* a = bytes_of(rt, left);
        const uint8_t* b = bytes_of(rt, right);
        for (uint16_t i = 0; i < length && same; ++i) same = a[i] == b[i];
    }
    release(rt, left);
    release(rt, right);
    return same;
}

uint16_t compact_strings(Runtime& rt) {
    StringSpace& space = rt.strings;
    uint16_t texts_in_use = 0;
    for (uint8_t owner = 0; owner < owner_count; ++owner) {
        if (owner_in_use(space, owner) && descriptor_of_owner(space, owner).length != 0)
            ++texts_in_use;
    }

    uint16_t read = 0;
    uint16_t write = 0;
    uint16_t texts_found = 0;
    while (read < space.used) {
        if (space.used - read < text_header_bytes) raise_error(rt, FatalCode::string_space_corrupt);
        const uint8_t* header = space.base + read;
        uint8_t owner = header[0];
        uint16_t length = header_length(header);
        uint32_t end = uint32_t(read) + text_header_bytes + length;
        if (header[1] != text_check || length == 0 || end > space.used)
            raise_error(rt, FatalCode::string_space_corrupt);
        if (owner != text_released) {
            if (owner >= owner_count || !owner_in_use(space, owner))
                raise_error(rt, FatalCode::string_space_corrupt);
            Descriptor& text = descriptor_of_owner(space, owner);
            if (text.offset != read + text_header_bytes || text.length != length)
                raise_error(rt, FatalCode::string_space_corrupt);
            copy_bytes(space.base + write, header, uint16_t(text_header_bytes + length));
            text.offset = uint16_t(write + text_header_bytes);
            write = uint16_t(write + text_header_bytes + length);
            ++texts_found;
        }
        read = uint16_t(end);
    }
    if (texts_found != texts_in_use) raise_error(rt, FatalCode::string_space_corrupt);
    space.used = write;
    return write;
}

void move_string_space(Runtime& rt, uint16_t start) {
    StringSpace& space = rt.strings;
    if (start >= space.start) return;
    const uint16_t by = uint16_t(space.start - start);
    uint8_t* base = rt.pc.near(start);
    copy_bytes(base, space.base, space.used);  // lower: byte by byte upward is safe
    space.base = base;
    space.start = start;
    space.size = uint16_t(space.size + by);
    space.full_size = uint16_t(space.full_size + by);
}

}  // namespace corvane
