// Blanks by erasing rather than writing: the rest of a row, where that takes
// fewer bytes than the blanks written one by one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/posix/terminal_model.h"
#include "platform/posix/terminal_style.h"

namespace corvane::posix {

// Whether the rest of the row from column is better erased than written:
// blanks of one background to the end of the screen's row, each of them
// written by the program or known to look so already (what the terminal
// showed is not erased), in fewer bytes than the blanks that need writing.
// Needs model.written set for the render under way.
bool erase_rest(const TerminalModel& model, const ScreenImage& image, int row, int column,
                const TerminalStyle& style);

// EL - Erase in Line, or ECH - Erase Character: from the cursor, at row and
// from, to the end of the screen's row, in the background of cell's pen.
void EL(TerminalModel& model, const ScreenImage& image, int row, int from, uint16_t cell,
        const TerminalStyle& style, std::string& out);

}  // namespace corvane::posix
