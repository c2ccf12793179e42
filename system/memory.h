// The program's memory block as the string space sees it: the data area
// ends where the block ends, never more than 64 KB from its start.
#pragma once

#include <cstdint>

namespace corvane {

struct Runtime;

// The end of a data area of this many paragraphs, as an even offset below 64 KB.
uint16_t data_area_end(uint16_t paragraphs);
// After the program's block has changed size: the string space ends where
// the data area now ends.
void fit_string_space_to_block(Runtime& rt);
// Asks DOS for the program's whole block again, or as much of it as DOS
// offers; true when the block grew.
bool grow_block(Runtime& rt);

}  // namespace corvane
