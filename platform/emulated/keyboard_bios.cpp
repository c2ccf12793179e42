// The keyboard BIOS, INT 16h: a buffer of keystroke words filled from the
// configured chunks. Chunk 0 is in the buffer when the program starts; a new
// chunk arrives only once the program has seen the keyboard empty, that is
// after a check that answered "none", or at once for a read, which waits.
// After the chunks a key source (the host's terminal) is asked; it is waited
// on by a read, and by a check that follows a check with nothing changed in
// between, so that a program polling for a key costs the host nothing.
//
// The buffer is not held to the BIOS's 15 words when a chunk arrives, so a
// test can type any amount ahead.
#include "platform/emulated/pc_state.h"

namespace corvane::emulated {

namespace {

// Keys that only the enhanced keyboard's Alt and keypad combinations give and
// that the standard functions do not know: Alt with Esc, Backspace, [ ] Enter
// ; ' ` \ , . / and the keypad's * - 5 +.
bool enhanced_only(uint8_t scan) {
    switch (scan) {
        case 0x01:
        case 0x0E:
        case 0x1A:
        case 0x1B:
        case 0x1C:
        case 0x27:
        case 0x28:
        case 0x29:
        case 0x2B:
        case 0x33:
        case 0x34:
        case 0x35:
        case 0x37:
        case 0x4A:
        case 0x4C:
        case 0x4E:
            return true;
        default:
            return false;
    }
}

// What function 00h or 01h makes of a stored word; false when they skip it.
bool standard_form(uint16_t& keystroke) {
    const uint8_t scan = uint8_t(keystroke >> 8);
    const uint8_t character = uint8_t(keystroke);
    if (scan == 0xE0) {  // the keypad's Enter and /: as the main block's keys
        keystroke = uint16_t((character == '/' ? 0x3500 : 0x1C00) | character);
        return true;
    }
    if (scan > 0x84) return false;
    if (character == 0xF0) return scan == 0;
    if (character == 0xE0 && scan != 0) {
        keystroke = uint16_t(scan << 8);
        return true;
    }
    if (character == 0x00 && enhanced_only(scan)) return false;
    return true;
}

}  // namespace

void EmulatedPc::State::drop_standard_only_unreadable() {
    while (!buffer.empty()) {
        uint16_t keystroke = buffer.front();
        if (standard_form(keystroke)) return;
        buffer.pop_front();
    }
}

void EmulatedPc::State::type(const std::vector<uint16_t>& keystrokes) {
    for (uint16_t keystroke : keystrokes) {
        if (keystroke == 0x0000) {
            bios(bda::break_flag) |= 0x80;
            break_key();
        }
        buffer.push_back(keystroke);
    }
}

bool EmulatedPc::State::arrive(bool wait) {
    if (next_chunk < config.keys.size()) {
        type(config.keys[next_chunk++]);
        saw_empty = false;
        return true;
    }
    if (config.key_source) {
        std::vector<uint16_t> arrived;
        if (!config.key_source(arrived, wait))
            throw ProgramEnded{Ending{Ending::Kind::keys_exhausted, 0}};
        type(arrived);
        if (arrived.empty()) return false;
        saw_empty = false;
        return true;
    }
    throw ProgramEnded{Ending{Ending::Kind::keys_exhausted, 0}};
}

bool EmulatedPc::State::check_key(bool enhanced, uint16_t& keystroke) {
    for (;;) {
        if (!enhanced) drop_standard_only_unreadable();
        if (!buffer.empty()) {
            keystroke = buffer.front();
            if (!enhanced) standard_form(keystroke);
            return true;
        }
        if (!saw_empty) {
            saw_empty = true;
            changes_at_check = changes;
            return false;
        }
        // A second look with nothing done since the first is a program that
        // only waits for a key: the source is waited on, so that the wait
        // costs the host nothing, rather than asked again and again.
        const bool only_waiting = changes == changes_at_check;
        changes_at_check = changes;
        if (!arrive(only_waiting)) return false;
    }
}

uint16_t EmulatedPc::State::read_key(bool enhanced) {
    for (;;) {
        if (!enhanced) drop_standard_only_unreadable();
        if (!buffer.empty()) {
            uint16_t keystroke = buffer.front();
            buffer.pop_front();
            if (!enhanced) standard_form(keystroke);
            return keystroke;
        }
        arrive(true);
    }
}

int EmulatedPc::State::keys_left() const {
    size_t count = buffer.size();
    for (size_t i = next_chunk; i < config.keys.size(); ++i) count += config.keys[i].size();
    return int(count);
}

// INT 16h function 01h: check for keystroke
bool EmulatedPc::keystroke_waiting(uint16_t& keystroke) {
    return state_->check_key(false, keystroke);
}

// INT 16h function 00h: read keystroke
uint16_t EmulatedPc::read_keystroke() {
    ++state_->changes;
    return state_->read_key(false);
}

// INT 16h function 11h: check for enhanced keystroke
bool EmulatedPc::enhanced_keystroke_waiting(uint16_t& keystroke) {
    return state_->check_key(true, keystroke);
}

// INT 16h function 10h: read enhanced keystroke
uint16_t EmulatedPc::read_enhanced_keystroke() {
    ++state_->changes;
    return state_->read_key(true);
}

}  // namespace corvane::emulated
