// Writing to the console: print_text and print_line, and the single
// characters, line ends and steps back that the line input and the endings
// write.
#pragma once

#include <cstdint>

#include "system/strings.h"

namespace corvane {

struct Runtime;

// print_text and print_line: the fit rule, the characters, the release.
void print_string(Runtime& rt, Str value, bool with_line_end);
// The string's characters at the output position, without the fit rule.
void write_string(Runtime& rt, Str value);

// These always work on the screen, also while standard output is redirected;
// print_string is the one output that follows the redirection.
void write_glyph(Runtime& rt, uint8_t character);  // one character shown as its glyph
// Characters shown as their glyphs, as write_glyph would show them one by
// one, a row's part at a time; with step 0 the first one count times.
void write_glyphs(Runtime& rt, const uint8_t* text, uint16_t count, uint8_t step = 1);
void line_end(Runtime& rt);   // 0Dh through the console: a new line, cursor placed
void step_back(Runtime& rt);  // one cell back, from column 1 to column W above
// count cells back as step_back would go them, the cursor placed once.
void step_back_cells(Runtime& rt, uint16_t count);

}  // namespace corvane
