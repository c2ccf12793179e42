// The divide-error and overflow traps, and the critical-error handler, which
// turns a disk or device failure inside a DOS call into an error number.
#include "process/handlers.h"

#include "system/endings.h"
#include "system/runtime.h"

namespace corvane {

namespace {

constexpr uint8_t answer_ignore = 0;
constexpr uint8_t write_protected = 0x00;
constexpr uint16_t sharing_violation = 0x20;
constexpr uint16_t lock_violation = 0x21;

enum class On : uint8_t {
    any,
    character_device,
    disk,
};
constexpr int16_t any_code = -1;

struct Condition {
    bool sharing;  // a sharing or lock violation, from the extended error
    int16_t code;  // the error code DOS hands over, or any_code
    On on;
    ErrorNumber error_number;
};

using enum ErrorNumber;

// The first row that applies gives the error number.
// clang-format off
constexpr Condition conditions[] = {
    // sharing  code       on                    error
    {true,      any_code,  On::any,              permission_denied},   // sharing or lock violation
    {false,     0x00,      On::any,              permission_denied},   // write-protected disk
    {false,     0x01,      On::any,              device_unavailable},  // unknown unit
    {false,     0x09,      On::any,              out_of_paper},        // printer out of paper
    {false,     0x0A,      On::any,              device_fault},        // write fault
    {false,     0x02,      On::character_device, device_timeout},      // not ready
    {false,     0x02,      On::disk,             disk_not_ready},      // not ready
    {false,     0x07,      On::disk,             disk_media_error},    // unknown medium
    {false,     any_code,  On::any,              device_io_error},     // any other
};
// clang-format on

// A disk error has AH bit 7 clear; with it set, bit 15 of the device's
// attributes tells a character device from a block device (whose FAT is bad).
bool on_disk(const CriticalError& error) {
    return (error.ah & 0x80) == 0 || (error.device_attributes & 0x8000) == 0;
}

}  // namespace

ErrorNumber critical_error_number(const CriticalError& error, bool sharing) {
    bool disk = on_disk(error);
    for (const Condition& row : conditions) {
        if (row.sharing && !sharing) continue;
        if (row.code != any_code && row.code != error.code) continue;
        if (row.on == On::disk && !disk) continue;
        if (row.on == On::character_device && disk) continue;
        return row.error_number;
    }
    return device_io_error;
}

void ProgramHandlers::divide_error() { raise_error(rt_, ErrorNumber::division_by_zero); }

void ProgramHandlers::overflow() { raise_error(rt_, ErrorNumber::overflow); }

uint8_t ProgramHandlers::critical_error(const CriticalError& error) {
    Runtime& rt = rt_;
    if (rt.failure.in_disk_reset) return answer_ignore;
    // An ending is already under way: its report, say, goes to a device that
    // keeps failing. Going on lets the program end instead of failing again.
    if (rt.failure.code != 0) return answer_ignore;

    // From here the DOS call is abandoned: the service goes on no further
    // and the program ends through its failure report.
    rt.pc.enable_interrupts();
    if (error.code == write_protected) {
        rt.failure.in_disk_reset = true;
        rt.pc.disk_reset();
        rt.failure.in_disk_reset = false;
    }
    bool sharing = false;
    if (rt.machine.dos_major >= 3) {
        uint16_t extended = rt.pc.extended_error();
        sharing = extended == sharing_violation || extended == lock_violation;
    }
    rt.pc.dos_version();
    raise_error(rt, critical_error_number(error, sharing));
}

}  // namespace corvane
