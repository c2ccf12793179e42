// The two input steps: read_chars and read_line, with the line input's state.
#pragma once

#include <cstdint>

#include "system/strings.h"

namespace corvane {

struct Runtime;

inline constexpr uint16_t max_line_length = 255;
inline constexpr uint8_t batch_capacity = 16;

struct LineInput {
    uint8_t line[max_line_length] = {};
    uint16_t length = 0;
    uint16_t position = 0;  // editing position, 0 to length
    bool insert = false;    // insert mode; overwrite mode otherwise
    uint8_t batch[batch_capacity] = {};
    uint8_t batch_length = 0;
    bool active = false;    // a read_line is under way
    bool key_line = false;  // the key line is shown (lives for the whole run)
};

Str read_chars(Runtime& rt, int16_t count, int16_t source);
void read_line(Runtime& rt, Str prompt, Variable target, int16_t fixed_length, int16_t flags);

}  // namespace corvane
