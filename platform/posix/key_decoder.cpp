#include "platform/posix/key_decoder.h"

#include "platform/emulated/keys.h"
#include "platform/posix/cp437.h"

namespace corvane::posix {

namespace {

constexpr char escape = 0x1B;
constexpr std::size_t longest_sequence = 32;  // longer ones are no key's; dropped
constexpr std::string_view paste_end = "\x1B[201~";

// Modifiers as terminals number them: the parameter is 1 + their sum.
constexpr int shift = 1;
constexpr int alt = 2;
constexpr int ctrl = 4;
constexpr int meta = 8;  // taken as Alt

enum class Named : uint8_t { up, down, right, left, home, end, ins, del, page_up, page_down, f1 };

// The PC's words for each cursor and editing key: alone (also with Shift,
// which the BIOS does not tell apart here), with Ctrl, with Alt.
struct Words {
    uint16_t plain, ctrl, alt;
};
constexpr Words editing_words[10] = {
    {0x4800, 0x8D00, 0x9800},  // Up
    {0x5000, 0x9100, 0xA000},  // Down
    {0x4D00, 0x7400, 0x9D00},  // Right
    {0x4B00, 0x7300, 0x9B00},  // Left
    {0x4700, 0x7700, 0x9700},  // Home
    {0x4F00, 0x7500, 0x9F00},  // End
    {0x5200, 0x9200, 0xA200},  // Ins
    {0x5300, 0x9300, 0xA300},  // Del
    {0x4900, 0x8400, 0x9900},  // PgUp
    {0x5100, 0x7600, 0xA100},  // PgDn
};

// F1 to F12: scan codes alone, with Shift, with Ctrl, with Alt.
uint16_t function_key(int number, int modifiers) {
    int scan = 0;
    if (number <= 10) {
        const int base = (modifiers & alt)     ? 0x68
                         : (modifiers & ctrl)  ? 0x5E
                         : (modifiers & shift) ? 0x54
                                               : 0x3B;
        scan = base + number - 1;
    } else {
        const int base = (modifiers & alt)     ? 0x8B
                         : (modifiers & ctrl)  ? 0x89
                         : (modifiers & shift) ? 0x87
                                               : 0x85;
        scan = base + number - 11;
    }
    return uint16_t(scan << 8);
}

uint16_t named_key(Named key, int modifiers) {
    if (key >= Named::f1) return function_key(int(key) - int(Named::f1) + 1, modifiers);
    const Words& words = editing_words[int(key)];
    if (modifiers & alt) return words.alt;
    if (modifiers & ctrl) return words.ctrl;
    return words.plain;
}

Named f(int number) {
    return Named(int(Named::f1) + number - 1);
}

// Alt with a main-block key: only the scan code.
int alt_word(uint8_t character) {
    if (character >= 'A' && character <= 'Z') character = uint8_t(character - 'A' + 'a');
    if (character >= '1' && character <= '9') return (0x78 + character - '1') << 8;
    switch (character) {
        case '0':
            return 0x8100;
        case '-':
            return 0x8200;
        case '=':
            return 0x8300;
        case 0x7F:
        case 0x08:
            return 0x0E00;  // Alt+Backspace
        case 0x0D:
            return 0x1C00;  // Alt+Enter
        case 0x09:
            return 0xA500;  // Alt+Tab
        case escape:
            return 0x0100;
        default:
            break;
    }
    if (character >= 0x01 && character <= 0x1A)
        character = uint8_t('a' + character - 1);  // Ctrl+Alt
    if ((character >= 'a' && character <= 'z') || character == '[' || character == ']' ||
        character == ';' || character == '\'' || character == '`' || character == '\\' ||
        character == ',' || character == '.' || character == '/')
        return emulated::keys::of_char(character) & 0xFF00;
    return -1;
}

// Ctrl with a main-block key, where the PC has a word for it.
int ctrl_word(uint8_t character) {
    if (character >= 'A' && character <= 'Z') character = uint8_t(character - 'A' + 'a');
    if (character >= 'a' && character <= 'z')
        return emulated::keys::of_char(uint8_t(character - 'a' + 1));
    switch (character) {
        case '2':
        case '@':
        case ' ':
            return 0x0300;  // Ctrl+2: character 00h, not the word 0000h of Ctrl+Break
        case '6':
        case '^':
            return 0x071E;
        case '-':
        case '_':
            return 0x0C1F;
        case '[':
            return 0x011B;
        case '\\':
            return 0x2B1C;
        case ']':
            return 0x1B1D;
        default:
            return -1;
    }
}

// A byte typed on its own.
uint16_t byte_word(uint8_t byte) {
    switch (byte) {
        case 0x00:
            return 0x0300;  // Ctrl+2 (Ctrl+@)
        case 0x08:          // Backspace as the Linux console and some terminals send it
        case 0x7F:
            return emulated::keys::backspace;
        case 0x0A:
            // Terminals send CR for Enter; a line feed comes from Ctrl+J, or
            // from an Enter typed before raw mode was set, which the line
            // discipline has turned into LF. It is Enter (with the kitty
            // protocol Ctrl+J and Ctrl+Enter come as sequences of their own).
            return emulated::keys::enter;
        default:
            return emulated::keys::of_char(byte);
    }
}

// The numbers of a parameter string "1;5" (sub-parameters after ':' ignored);
// an absent number is 0.
std::vector<int> numbers_of(const std::string& parameters) {
    std::vector<int> numbers{0};
    bool sub = false;
    for (char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= '0' && c <= '9' && !sub && numbers.back() < 100000) {
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
    }
    return numbers;
}

int modifiers_of(const std::vector<int>& numbers, std::size_t index) {
    if (index >= numbers.size() || numbers[index] <= 1) return 0;
    int modifiers = numbers[index] - 1;
    if (modifiers & meta) modifiers |= alt;
    return modifiers;
}

// The key of a Unicode code point with modifiers (kitty's CSI code;mods u,
// xterm's CSI 27;mods;code ~).
int code_point_word(int code, int modifiers, bool utf8) {
    switch (code) {
        case 27:
            return (modifiers & alt) ? 0x0100 : 0x011B;
        case 13:
        case 57414:  // the keypad's Enter
            return (modifiers & alt) ? 0x1C00 : (modifiers & ctrl) ? 0x1C0A : 0x1C0D;
        case 9:
            return (modifiers & alt)     ? 0xA500
                   : (modifiers & ctrl)  ? 0x9400
                   : (modifiers & shift) ? 0x0F00
                                         : 0x0F09;
        case 127:
        case 8:
            return (modifiers & alt) ? 0x0E00 : (modifiers & ctrl) ? 0x0E7F : 0x0E08;
        default:
            break;
    }
    if (code >= 0x20 && code < 0x7F) {
        const uint8_t character = uint8_t(code);
        if (modifiers & alt) return alt_word(character);
        if (modifiers & ctrl) return ctrl_word(character);
        if ((modifiers & shift) && character >= 'a' && character <= 'z')
            return emulated::keys::of_char(uint8_t(character - 'a' + 'A'));
        return emulated::keys::of_char(character);
    }
    if (code >= 0x80 && (modifiers & (alt | ctrl)) == 0) {
        const int pc = utf8 ? code_of(char32_t(code)) : -1;
        if (pc >= 0x80) return pc;
    }
    return -1;
}

}  // namespace

void KeyDecoder::feed(const uint8_t* bytes, std::size_t count, std::vector<uint16_t>& keys) {
    held_.append(reinterpret_cast<const char*>(bytes), count);
    std::size_t position = 0;
    while (position < held_.size()) {
        const std::size_t used = decode_one(position, keys);
        if (used == 0) break;
        position += used;
    }
    held_.erase(0, position);
}

void KeyDecoder::timeout(std::vector<uint16_t>& keys) {
    if (!holding()) return;
    if (skipping_) {
        // The over-long sequence was never finished: what comes next is new.
        skipping_ = false;
        held_.clear();
        return;
    }
    if (held_ == "\x1B")
        keys.push_back(emulated::keys::escape);
    else if (held_ == "\x1B[")
        keys.push_back(0x1A00);  // Alt+[
    else if (held_ == "\x1BO")
        keys.push_back(0x1800);  // Alt+O
    else if (held_[0] != escape)
        ++rejected_;  // a cut-off UTF-8 character
    held_.clear();
}

std::size_t KeyDecoder::decode_one(std::size_t position, std::vector<uint16_t>& keys) {
    if (pasting_) {
        // Pasted text is typed text; its end marker ends it.
        const std::string_view rest = std::string_view(held_).substr(position);
        if (rest.substr(0, paste_end.size()) == paste_end) {
            pasting_ = false;
            return paste_end.size();
        }
        if (rest.size() < paste_end.size() && paste_end.substr(0, rest.size()) == rest) return 0;
        const uint8_t byte = uint8_t(held_[position]);
        const bool after_carriage_return = paste_after_carriage_return_;
        paste_after_carriage_return_ = byte == '\r';
        // A line break (CR, LF or CR LF) or a tab keeps the words on either
        // side apart as one blank; as itself it would act (Enter would run
        // the command).
        if (byte == '\n' && after_carriage_return) return 1;
        if (byte == '\r' || byte == '\n' || byte == '\t') {
            keys.push_back(emulated::keys::of_char(' '));
            return 1;
        }
        if (byte < 0x20 || byte == 0x7F) {
            // Any other control character would act too: it is not typed.
            ++rejected_;
            return 1;
        }
        return decode_text(position, keys);
    }
    if (skipping_) {
        const uint8_t byte = uint8_t(held_[position]);
        if (byte >= 0x20 && byte <= 0x7E) {
            // Parameter and intermediate bytes go on; a final byte (or rxvt's
            // '$') ends the sequence. Either way the byte is dropped.
            if (byte >= 0x40 || byte == '$') skipping_ = false;
            return 1;
        }
        skipping_ = false;  // broken off: the byte is a key of its own
    }
    if (held_[position] == escape) return decode_escape(position, keys);
    return decode_text(position, keys);
}

std::size_t KeyDecoder::decode_text(std::size_t position, std::vector<uint16_t>& keys) {
    const uint8_t byte = uint8_t(held_[position]);
    if (byte < 0x80 || !utf8_) {
        keys.push_back(byte_word(byte));
        return 1;
    }
    // A UTF-8 character: wait for the whole of it.
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    if (held_.size() - position < length) {
        bool continuing = true;
        for (std::size_t i = position + 1; i < held_.size(); ++i)
            continuing = continuing && (uint8_t(held_[i]) & 0xC0) == 0x80;
        if (continuing && byte >= 0xC2 && byte <= 0xF4) return 0;
    }
    std::size_t next = position;
    const int32_t c = next_utf8(held_, next);
    const int code = c < 0 ? -1 : code_of(char32_t(c));
    if (code >= 0x80)
        keys.push_back(uint16_t(code));
    else
        ++rejected_;  // not UTF-8, or a character the PC's set lacks
    return next - position;
}

std::size_t KeyDecoder::decode_escape(std::size_t position, std::vector<uint16_t>& keys) {
    const std::size_t available = held_.size() - position;
    if (available < 2) return 0;
    const char introducer = held_[position + 1];
    if (introducer == escape) {
        // Esc, then whatever the second ESC starts.
        keys.push_back(emulated::keys::escape);
        return 1;
    }
    if (introducer != '[' && introducer != 'O') {
        const int word = alt_word(uint8_t(introducer));
        if (word >= 0)
            keys.push_back(uint16_t(word));
        else
            ++rejected_;
        return 2;
    }
    // CSI or SS3: parameter bytes 30h-3Fh, intermediates 20h-2Fh, a final byte
    // 40h-7Eh. The Linux console's F1-F5 are ESC [ [ A to E.
    std::size_t at = position + 2;
    if (introducer == '[' && at < held_.size() && held_[at] == '[') {
        if (available < 4) return 0;
        const uint8_t final_byte = uint8_t(held_[position + 3]);
        if (final_byte < 0x20 || final_byte > 0x7E) return 3;  // broken off: a key of its own
        if (final_byte >= 'A' && final_byte <= 'E')
            keys.push_back(named_key(f(final_byte - 'A' + 1), 0));
        return 4;
    }
    while (at < held_.size() && uint8_t(held_[at]) >= 0x20 && uint8_t(held_[at]) <= 0x3F) {
        // rxvt ends its Shift forms with '$', which is no final byte elsewhere:
        // behind parameters it always ends the key, whatever follows it.
        if (held_[at] == '$' && at > position + 2) break;
        ++at;
        if (at - position >= longest_sequence) {
            // Still no final byte: no key's sequence is this long. It is dropped
            // whole, the same however the reads cut it, and none of it is typed.
            skipping_ = true;
            return at - position;
        }
    }
    if (at >= held_.size()) return 0;
    const uint8_t final_byte = uint8_t(held_[at]);
    const std::size_t length = at + 1 - position;
    if ((final_byte < 0x40 || final_byte > 0x7E) && final_byte != '$')
        return length - 1;  // broken off: dropped
    const std::string parameters = held_.substr(position + 2, at - position - 2);
    if (introducer == 'O') {
        // SS3: the cursor keys in application mode, F1-F4, rxvt's Ctrl+arrows.
        const int modifiers =
            modifiers_of(numbers_of(parameters), parameters.find(';') != std::string::npos ? 1 : 0);
        switch (final_byte) {
            case 'A':
                keys.push_back(named_key(Named::up, modifiers));
                break;
            case 'B':
                keys.push_back(named_key(Named::down, modifiers));
                break;
            case 'C':
                keys.push_back(named_key(Named::right, modifiers));
                break;
            case 'D':
                keys.push_back(named_key(Named::left, modifiers));
                break;
            case 'H':
                keys.push_back(named_key(Named::home, modifiers));
                break;
            case 'F':
                keys.push_back(named_key(Named::end, modifiers));
                break;
            case 'P':
                keys.push_back(named_key(f(1), modifiers));
                break;
            case 'Q':
                keys.push_back(named_key(f(2), modifiers));
                break;
            case 'R':
                keys.push_back(named_key(f(3), modifiers));
                break;
            case 'S':
                keys.push_back(named_key(f(4), modifiers));
                break;
            case 'a':
                keys.push_back(named_key(Named::up, ctrl));
                break;
            case 'b':
                keys.push_back(named_key(Named::down, ctrl));
                break;
            case 'c':
                keys.push_back(named_key(Named::right, ctrl));
                break;
            case 'd':
                keys.push_back(named_key(Named::left, ctrl));
                break;
            case 'M':
                keys.push_back(emulated::keys::enter);
                break;
            default:
                break;  // unknown: dropped whole
        }
        return length;
    }
    control_sequence(parameters, char(final_byte), keys);
    return length;
}

void KeyDecoder::control_sequence(const std::string& parameters, char final_byte,
                                  std::vector<uint16_t>& keys) {
    // Replies and private sequences (DA1, kitty's flags, ...) are no keys.
    if (!parameters.empty() && (parameters[0] < '0' || parameters[0] > ';')) return;
    const std::vector<int> numbers = numbers_of(parameters);
    const auto push = [&](int word) {
        if (word >= 0) keys.push_back(uint16_t(word));
    };
    switch (final_byte) {
        case 'A':
            return push(named_key(Named::up, modifiers_of(numbers, 1)));
        case 'B':
            return push(named_key(Named::down, modifiers_of(numbers, 1)));
        case 'C':
            return push(named_key(Named::right, modifiers_of(numbers, 1)));
        case 'D':
            return push(named_key(Named::left, modifiers_of(numbers, 1)));
        case 'H':
            return push(named_key(Named::home, modifiers_of(numbers, 1)));
        case 'F':
            return push(named_key(Named::end, modifiers_of(numbers, 1)));
        case 'P':
            return push(named_key(f(1), modifiers_of(numbers, 1)));
        case 'Q':
            return push(named_key(f(2), modifiers_of(numbers, 1)));
        case 'R':
            return push(named_key(f(3), modifiers_of(numbers, 1)));
        case 'S':
            return push(named_key(f(4), modifiers_of(numbers, 1)));
        case 'Z':
            return push(emulated::keys::shift_tab);
        case 'a':
            return push(named_key(Named::up, shift));  // rxvt: Shift with the arrows
        case 'b':
            return push(named_key(Named::down, shift));
        case 'c':
            return push(named_key(Named::right, shift));
        case 'd':
            return push(named_key(Named::left, shift));
        case 'u':
            return push(code_point_word(numbers[0], modifiers_of(numbers, 1), utf8_));
        case '~':
        case '$':  // rxvt: with Shift
        case '^':  // rxvt: with Ctrl
        case '@':  // rxvt: with Ctrl and Shift
            break;
        default:
            return;  // unknown: dropped whole
    }
    int modifiers = modifiers_of(numbers, 1);
    if (final_byte == '$') modifiers = shift;
    if (final_byte == '^') modifiers = ctrl;
    if (final_byte == '@') modifiers = ctrl | shift;
    switch (numbers[0]) {
        case 1:
        case 7:
            return push(named_key(Named::home, modifiers));
        case 2:
            return push(named_key(Named::ins, modifiers));
        case 3:
            return push(named_key(Named::del, modifiers));
        case 4:
        case 8:
            return push(named_key(Named::end, modifiers));
        case 5:
            return push(named_key(Named::page_up, modifiers));
        case 6:
            return push(named_key(Named::page_down, modifiers));
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return push(named_key(f(numbers[0] - 10), modifiers));
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return push(named_key(f(numbers[0] - 11), modifiers));
        case 23:
        case 24:
            return push(named_key(f(numbers[0] - 12), modifiers));
        case 27:  // xterm's modifyOtherKeys: CSI 27;mods;code ~
            if (numbers.size() >= 3) push(code_point_word(numbers[2], modifiers, utf8_));
            return;
        case 200:
            pasting_ = true;
            paste_after_carriage_return_ = false;
            return;
        default:
            return;
    }
}

}  // namespace corvane::posix
