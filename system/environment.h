// The environment block: NAME=value strings, each ended by a NUL byte, with
// an empty string after the last.
#pragma once

#include <cstdint>

namespace corvane {

struct Runtime;

inline constexpr uint16_t not_in_environment = 0xFFFF;

// The offset, in the environment segment, of the value of the first string
// that begins with prefix (the name and "=", compared byte for byte); or
// not_in_environment.
uint16_t find_in_environment(Runtime& rt, const char* prefix);

// The value at offset, up to its NUL, copied into buffer (at most capacity
// bytes, then cut); returns its length.
uint16_t copy_from_environment(Runtime& rt, uint16_t offset, uint8_t* buffer, uint16_t capacity);

}  // namespace corvane
