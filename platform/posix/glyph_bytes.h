// A character of the PC's set as the bytes that show it on the terminal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/posix/terminal_style.h"

namespace corvane::posix {

// In UTF-8 its glyph; otherwise the byte itself, a blank for 00h, and "?" for
// a control code, which would act instead of showing.
void append_glyph(std::string& out, uint8_t code, const TerminalStyle& style);

}  // namespace corvane::posix
