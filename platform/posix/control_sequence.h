// Control sequences as terminals send them, for keys and for answers alike:
// ESC, an introducer ('[' for CSI, 'O' for SS3), parameter and intermediate
// bytes (20h to 3Fh), and a final byte (40h to 7Eh).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvane::posix {

struct SequenceRules {
    // The most bytes, ESC included, a sequence may have before its final
    // byte (longer ones are nobody's); 0: any number.
    std::size_t longest = 0;
    // rxvt ends its Shift forms with '$' (CSI 3 $), which elsewhere is an
    // intermediate byte: behind a parameter byte it ends the sequence.
    bool dollar_ends = false;
};

struct SequenceScan {
    enum class Ending : uint8_t {
        complete,  // its final byte is at end - 1
        cut_off,   // the text ends inside it: the rest is still to come
        broken,    // the byte at end belongs to no sequence and breaks it off
        too_long,  // no final byte within rules.longest: scanned up to end
    };
    Ending ending = Ending::cut_off;
    std::size_t end = 0;  // an index into the text
};

// The sequence whose ESC is text[start], its introducer text[start + 1]
// (which the caller has looked at).
SequenceScan scan_control_sequence(std::string_view text, std::size_t start,
                                   SequenceRules rules = {});

}  // namespace corvane::posix
