// String values and the string space: the texts of all string values live in
// one compacting storage area inside the data area, with 20 result slots.
#pragma once

#include <cstdint>

namespace corvane {

struct Runtime;

inline constexpr uint16_t max_string_length = 32767;
inline constexpr uint8_t result_slot_count = 20;

// The dialogue's string variables.
enum class Variable : uint8_t {
    command_line,
    answer,
};
inline constexpr uint8_t variable_count = 2;

// A string value as operations pass it around: a constant of the program (a
// literal in its fixed data, or the empty value), a variable, or a result that
// exactly one later operation consumes.
struct Str {
    enum class Kind : uint8_t {
        constant,
        variable,
        result,
    };
    Kind kind = Kind::constant;
    uint8_t index = 0;               // variable or result slot
    uint16_t constant_length = 0;    // constants only
    const char* constant = nullptr;  // constants only
};

// A literal of the program.
constexpr Str literal(const char* text, uint16_t length) {
    return Str{Str::Kind::constant, 0, length, text};
}
template <uint16_t N>
constexpr Str literal(const char (&text)[N]) {
    return literal(text, uint16_t(N - 1));
}
constexpr Str variable(Variable v) { return Str{Str::Kind::variable, uint8_t(v), 0, nullptr}; }

// Where a text lives: length and offset into the string space. Length 0 takes
// no storage.
struct Descriptor {
    uint16_t length = 0;
    uint16_t offset = 0;
};

// Every text in the string space is preceded by a header: the owner (a
// variable, or a result slot after the variables), a check byte, and the
// text's length, low byte first. A released text keeps its header with the
// owner set to text_released until compaction squeezes it out.
inline constexpr uint16_t text_header_bytes = 4;
inline constexpr uint8_t text_released = 0xFF;
inline constexpr uint8_t text_check = 0xC5;

struct StringSpace {
    uint8_t* base = nullptr;  // start of the string space in the data area
    uint16_t start = 0;       // its offset in the data segment (the stack top)
    uint16_t size = 0;        // bytes from start to the end of the data area
    uint16_t full_size = 0;   // size when the program holds all its memory
    uint16_t used = 0;        // bytes in use from start, headers included
    Descriptor variables[variable_count];
    Descriptor results[result_slot_count];
    bool result_in_use[result_slot_count] = {};
};

// Places the string space (start-up and the set-up step); no texts in use.
void init_string_space(Runtime& rt, uint16_t start, uint16_t end);
// Drops every result slot (the set-up step, and a failure's clean-up).
void release_all_results(Runtime& rt);

uint16_t length_of(Runtime& rt, Str value);
// The value's bytes; valid until the next operation that makes a new text.
const uint8_t* bytes_of(Runtime& rt, Str value);
// The text of a new result, for the operation that fills it.
uint8_t* result_bytes(Runtime& rt, Str result);
// Releases the value if it is a result; constants and variables stay.
void release(Runtime& rt, Str value);

// A new result of length bytes, its text left for the caller to fill through
// result_bytes. It may compact the string space, which moves other texts, so
// take their bytes after it. Raises error 16 with no slot free, 14 with no storage. Length 0
// gives the empty value.
Str new_result(Runtime& rt, uint16_t length);

void assign(Runtime& rt, Variable target, Str value);
Str concatenate(Runtime& rt, Str left, Str right);
// The one-character string of a character code (0 to 255).
Str char_string(Runtime& rt, int16_t code);
bool equal(Runtime& rt, Str left, Str right);

// Moves every text in use down against the start of the string space;
// returns the bytes in use. Raises 9000h if the space is inconsistent.
uint16_t compact_strings(Runtime& rt);
// Moves the string space, its texts in use with it, down to start at start
// in the data area (below where it starts now), so that it ends lower.
void move_string_space(Runtime& rt, uint16_t start);

}  // namespace corvane
