// The message table: every text the failure and break reports show, looked
// up by its message identity.
#pragma once

#include <cstdint>

namespace corvane {

// Error number n has the identity 1000h + n in the table.
constexpr uint16_t error_message_base = 0x1000;

// Identities of the report's own pieces.
enum class MessageId : uint16_t {
    unprintable_error = 0x10FF,  // for an error number the table has no text for
    hit_any_key = 0x8007,        // the exit pause's line
    in_text = 0x8008,            // between the error's text and the module's name
    module_text = 0x800B,        // before the module's name
    at_address = 0x800C,         // before the failure's address
    break_text = 0x800D,         // the break ending's report
};

// The text of identity, ended by a 0 byte; nullptr when the table has none.
const char* find_message(uint16_t identity);
inline const char* find_message(MessageId identity) { return find_message(uint16_t(identity)); }

// The text that a report shows for a failure code: the error's message, the
// fatal code's own message, or "Unprintable error".
const char* failure_text(uint16_t code);

}  // namespace corvane
