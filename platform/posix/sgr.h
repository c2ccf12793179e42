// The pen: the PC's attributes (colours and blink) as SGR - Select Graphic
// Rendition, in 16 ANSI colours or the VGA palette's 24-bit ones.
#pragma once

#include <string>

#include "platform/posix/terminal_model.h"
#include "platform/posix/terminal_style.h"

namespace corvane::posix {

// The pen taken from the one in force (model.pen, unknown: -1) to the
// attribute, in the shorter of the changes alone and a reset followed by all
// of it; nothing where it is in force already or the terminal has no colours.
void SGR(TerminalModel& model, int attribute, const TerminalStyle& style, std::string& out);

// Whether the blanks the terminal erases itself (EL, ECH, the rows a scroll
// brings in) in the pen of the attribute show that attribute: not where
// bright is bold and the foreground is bright, for the erase drops bold.
bool erases_in(int attribute, const TerminalStyle& style);

}  // namespace corvane::posix
