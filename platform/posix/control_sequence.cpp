#include "platform/posix/control_sequence.h"

namespace corvane::posix {

namespace {

bool parameter_or_intermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool final_byte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

SequenceScan scan_control_sequence(std::string_view text, std::size_t start, SequenceRules rules) {
    using Ending = SequenceScan::Ending;
    const std::size_t body = start + 2;
    std::size_t at = body;
    while (at < text.size() && parameter_or_intermediate(uint8_t(text[at]))) {
        if (rules.dollar_ends && text[at] == '$' && at > body) break;
        ++at;
        if (rules.longest > 0 && at - start >= rules.longest) return {Ending::too_long, at};
    }
    if (at >= text.size()) return {Ending::cut_off, at};
    const uint8_t last = uint8_t(text[at]);
    if (final_byte(last) || (rules.dollar_ends && last == '$')) return {Ending::complete, at + 1};
    return {Ending::broken, at};
}

}  // namespace corvane::posix
