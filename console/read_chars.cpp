// read_chars: a given number of characters from the keyboard (or from a
// redirected standard input), without echo.
#include "console/read_chars.h"

#include "console/key_reader.h"
#include "system/endings.h"
#include "system/runtime.h"

namespace corvane {

namespace {

// 0, or any value whose low 8 bits are all ones, names the console.
bool names_console(int16_t source) { return source == 0 || (source & 0xFF) == 0xFF; }

// The byte a key code gives: characters as themselves, the special forms of
// 80h, FEh and FFh as those characters, every other key 00h.
uint8_t byte_of(KeyCode key) {
    if (key.kind == KeyKind::character) return key.value;
    uint8_t character = 0x00;
    return special_character(key, character) ? character : 0x00;
}

// One byte from handle 0 (INT 21h function 3Fh); the end of input ends the
// program normally.
uint8_t read_standard_input(Runtime& rt) {
    uint8_t byte = 0;
    const DosResult result = rt.pc.read_handle(0, &byte, 1);
    if (result.error != DosError::none || result.value == 0) end_program(rt);
    return byte;
}

}  // namespace

Str read_chars(Runtime& rt, int16_t count, int16_t source) {
    if (!names_console(source)) raise_error(rt, ErrorNumber::bad_file_name_or_number);
    if (count < 0) raise_error(rt, ErrorNumber::illegal_function_call);
    // The result is made before the wait, so a lack of string space is
    // reported before any key is taken.
    const Str result = new_result(rt, uint16_t(count));
    for (int16_t i = 0; i < count; ++i) {
        const uint8_t byte = rt.stdin_redirected ? read_standard_input(rt) : byte_of(next_key(rt));
        result_bytes(rt, result)[i] = byte;
    }
    return result;
}

}  // namespace corvane
