// The program's interrupt handlers as the machine calls them: divide error,
// overflow and DOS's critical-error call.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "system/failure_codes.h"

namespace corvane {

struct Runtime;

class ProgramHandlers final : public Handlers {
public:
    explicit ProgramHandlers(Runtime& rt) : rt_(rt) {}

    [[noreturn]] void divide_error() override;
    [[noreturn]] void overflow() override;
    uint8_t critical_error(const CriticalError& error) override;

private:
    Runtime& rt_;
};

// The error number that a critical error becomes.
ErrorNumber critical_error_number(const CriticalError& error, bool sharing_violation);

}  // namespace corvane
