// DOS's character services: handles 0 and 1 on their devices (CON through the
// BIOS, a file, NUL, a failing device, a host device), direct console output,
// the keyboard flush, device information, and the critical errors a failing
// device raises.
#include "platform/emulated/pc_state.h"

namespace corvane::emulated {

namespace {

constexpr uint8_t end_of_file = 0x1A;
constexpr size_t console_line_capacity = 127;  // what DOS's buffered line input holds, CR included

}  // namespace

// DOS meets a failing device: it hands the error to whatever vector 24h holds.
// The program's own handler decides; any other handler is taken to be DOS's
// default, whose answer here is "fail".
bool EmulatedPc::State::critical_error(const Device& failing, bool write) {
    CriticalError error;
    if (failing.character_device) {
        error.ah = uint8_t(0x80 | 0x38 | (write ? 0x01 : 0x00));  // fail, retry, ignore allowed
        error.device_attributes = 0x8000;
    } else {
        error.ah = uint8_t(0x38 | 0x06 | (write ? 0x01 : 0x00));  // in the data area
        error.drive = 2;                                          // C:
    }
    error.code = failing.critical_code;
    critical_extended_error = uint16_t(0x13 + failing.critical_code);
    if (handlers != nullptr && leads_to(0x24, Handler::CriticalError))
        return handlers->critical_error(error) == 0;
    return false;
}

// One byte to CON: cooked output expands a tab to the next multiple of eight
// columns, raw output hands every byte to the teletype.
void EmulatedPc::State::console_write(uint8_t character, bool cooked) {
    if (cooked && character == 0x09) {
        do teletype(' ');
        while (cursor_column(page()) % 8 != 0);
        return;
    }
    teletype(character);
}

DosResult EmulatedPc::State::read(uint16_t handle, uint8_t* bytes, uint16_t count) {
    if (handle > 1) return {DosError::invalid_handle, 0};
    Device& from = device(handle);
    switch (from.kind) {
        case Device::Kind::console: {
            // CON in cooked mode: a whole line is read, echoed, and handed out
            // in pieces; Enter gives CR LF.
            while (console_line.empty()) {
                std::string line;
                for (;;) {
                    const uint8_t character = console_read_key();
                    if (character == 0x0D) {
                        teletype(0x0D);
                        teletype(0x0A);
                        line += "\r\n";
                        break;
                    }
                    if (character == 0x03) {  // Ctrl-C: DOS's own handler ends the program
                        for (char c : std::string("^C\r\n")) teletype(uint8_t(c));
                        throw ProgramEnded{Ending{Ending::Kind::terminated, 0}};
                    }
                    if (character == 0x08) {
                        if (!line.empty()) {
                            line.pop_back();
                            teletype(0x08);
                            teletype(' ');
                            teletype(0x08);
                        }
                    } else if (character != 0x00 && character != 0xE0 &&
                               line.size() + 1 < console_line_capacity) {
                        line += char(character);
                        teletype(character);
                    }
                }
                console_line = line;
            }
            const size_t moved = console_line.size() < count ? console_line.size() : count;
            console_line.copy(reinterpret_cast<char*>(bytes), moved);
            console_line.erase(0, moved);
            return {DosError::none, uint16_t(moved)};
        }
        case Device::Kind::file: {
            size_t& position = read_position[handle];
            const size_t left = from.input.size() - position;
            const size_t moved = left < count ? left : count;
            from.input.copy(reinterpret_cast<char*>(bytes), moved, position);
            position += moved;
            return {DosError::none, uint16_t(moved)};
        }
        case Device::Kind::nul:
            return {DosError::none, 0};
        case Device::Kind::failing:
            break;
        case Device::Kind::host: {
            const int moved = from.host_read ? from.host_read(bytes, count) : 0;
            if (moved >= 0) return {DosError::none, uint16_t(moved)};
            break;
        }
    }
    // An ignored error counts as a transfer of every byte asked for.
    if (critical_error(from, false)) return {DosError::none, count};
    return {DosError::general_failure, 0};
}

DosResult EmulatedPc::State::write(uint16_t handle, const uint8_t* bytes, uint16_t count) {
    if (handle > 1) return {DosError::invalid_handle, 0};
    Device& to = device(handle);
    switch (to.kind) {
        case Device::Kind::console:
            for (uint16_t i = 0; i < count; ++i) console_write(bytes[i], true);
            return {DosError::none, count};
        case Device::Kind::file:
            written[handle].append(reinterpret_cast<const char*>(bytes), count);
            return {DosError::none, count};
        case Device::Kind::nul:
            return {DosError::none, count};
        case Device::Kind::failing:
            break;
        case Device::Kind::host: {
            const int moved = to.host_write ? to.host_write(bytes, count) : count;
            if (moved >= 0) return {DosError::none, uint16_t(moved)};
            break;
        }
    }
    if (critical_error(to, true)) return {DosError::none, count};
    return {DosError::general_failure, 0};
}

// INT 21h function 06h: direct console output to the standard output device
void EmulatedPc::direct_console_output(uint8_t character) {
    ++state_->changes;
    State& s = *state_;
    if (s.config.standard_output.kind == Device::Kind::console) {
        s.console_write(character, false);  // the teletype counts the beep
        return;
    }
    if (character == 0x07) {
        if (s.config.before_beep) s.config.before_beep();
        ++s.beeps;
    }
    s.write(1, &character, 1);
}

// INT 21h function 0Ch, AL = 00h: flush the keyboard buffer. DOS flushes the
// standard input device; a file has nothing to flush.
void EmulatedPc::flush_keyboard() {
    ++state_->changes;
    State& s = *state_;
    ++s.keyboard_flushes;
    if (s.config.standard_input.kind == Device::Kind::console) {
        s.buffer.clear();
        s.console_line.clear();
        s.console_held = 0;
    }
}

// INT 21h function 0Ch, AL = 07h: flush, then read one character from the
// standard input device without echo. At the end of a file DOS gives 1Ah.
uint8_t EmulatedPc::flush_and_read_key() {
    ++state_->changes;
    flush_keyboard();
    State& s = *state_;
    if (s.config.standard_input.kind == Device::Kind::console) return s.console_read_key();
    uint8_t character = end_of_file;
    const DosResult result = s.read(0, &character, 1);
    if (result.error != DosError::none || result.value == 0) return end_of_file;
    return character;
}

// INT 21h function 0Dh: disk reset
void EmulatedPc::disk_reset() {
    ++state_->changes;
    ++state_->disk_resets;
}

// INT 21h function 30h: get DOS version. DOS 1 does not know the function and
// leaves AL = 0.
Pc::DosVersion EmulatedPc::dos_version() {
    const Config& c = state_->config;
    if (c.dos_major < 2) return {0, 0};
    return {c.dos_major, c.dos_minor};
}

// INT 21h function 33h, subfunction 00h: get Ctrl-Break checking
uint8_t EmulatedPc::get_break_checking() { return state_->break_checking; }

// INT 21h function 33h, subfunction 01h: set Ctrl-Break checking (DOS keeps bit 0)
void EmulatedPc::set_break_checking(uint8_t dl) {
    ++state_->changes;
    state_->break_checking = uint8_t(dl & 1);
}

// INT 21h function 3Fh: read from file or device
DosResult EmulatedPc::read_handle(uint16_t handle, uint8_t* buffer, uint16_t count) {
    ++state_->changes;
    return state_->read(handle, buffer, count);
}

// INT 21h function 40h: write to file or device
DosResult EmulatedPc::write_handle(uint16_t handle, const uint8_t* buffer, uint16_t count) {
    ++state_->changes;
    return state_->write(handle, buffer, count);
}

// INT 21h function 44h, subfunction 00h: get device information
DosResult EmulatedPc::device_information(uint16_t handle) {
    if (handle > 1) return {DosError::invalid_handle, 0};
    const Device& d = state_->device(handle);
    switch (d.kind) {
        case Device::Kind::console:
            return {DosError::none, 0x80D3};  // character device, CON in and out
        case Device::Kind::file:
            return {DosError::none, 0x0002};  // a file on drive C:
        case Device::Kind::nul:
            return {DosError::none, 0x8084};  // character device, NUL
        case Device::Kind::failing:
            return {DosError::none, d.character_device ? uint16_t(0x80C0) : uint16_t(0x0002)};
        case Device::Kind::host:
            return {DosError::none, d.host_information};
    }
    return {DosError::none, 0};
}

// INT 21h function 59h, BX = 0: get extended error information
uint16_t EmulatedPc::extended_error() {
    const State& s = *state_;
    return s.config.extended_error != 0 ? s.config.extended_error : s.critical_extended_error;
}

}  // namespace corvane::emulated
