// The message table: every text the failure and break reports show, looked
// up by its message identity.
#pragma once

#include <cstdint>

namespace corvane {

// Identities of the report's own pieces.
enum MessageId : uint16_t {
    error_message_base = 0x1000,  // error number n has the identity 1000h + n
    unprintable_error = 0x10FF,
    hit_any_key = 0x8007,
    in_text = 0x8008,
    module_text = 0x800B,
    at_address = 0x800C,
    break_text = 0x800D,
};

// The text of identity, ended by a 0 byte; nullptr when the table has none.
const char* find_message(uint16_t identity);

// The text that a report shows for a failure code: the error's message, the
// fatal code's own message, or "Unprintable error".
const char* failure_text(uint16_t code);

}  // namespace corvane
