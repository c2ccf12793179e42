#include "platform/posix/key_decoder.h"

#include <iterator>

#include "platform/emulated/keys.h"
#include "platform/posix/control_sequence.h"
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

// The keys that terminals name by a sequence rather than type as a character.
// F1 comes last: F2 to F12 follow it, as f() numbers them.
// clang-format off
enum class Named : uint8_t {
    up, down, right, left, home, end, ins, del, page_up, page_down,
    tab, enter, backspace, esc, f1,
};
// clang-format on

constexpr Named f(int number) { return Named(int(Named::f1) + number - 1); }

// The column of a key's word for its modifiers: Alt wins over Ctrl, Ctrl
// over Shift, as with the BIOS.
constexpr int column_of(int modifiers) {
    return (modifiers & alt) ? 3 : (modifiers & ctrl) ? 2 : (modifiers & shift) ? 1 : 0;
}

// clang-format off
// The PC's words for the keys before F1: alone, with Shift, with Ctrl, with
// Alt. The BIOS gives a cursor or editing key with Shift the word it has alone.
constexpr uint16_t named_words[][4] = {
    // alone  Shift   Ctrl    Alt        key
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x5200, 0x5200, 0x9200, 0xA200},  // Ins
    {0x5300, 0x5300, 0x9300, 0xA300},  // Del
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x011B, 0x011B, 0x011B, 0x0100},  // Esc
};
static_assert(std::size(named_words) == std::size_t(Named::f1));

// The scan codes of F1 (F2 to F10 follow it) and of F11 (F12 follows it):
// alone, with Shift, with Ctrl, with Alt.
constexpr uint8_t f1_scans[4] = {0x3B, 0x54, 0x5E, 0x68};
constexpr uint8_t f11_scans[4] = {0x85, 0x87, 0x89, 0x8B};

// How a sequence gives the modifiers of the key it names.
enum class Modifiers : uint8_t {
    given,            // in its parameters: CSI 1;5 A, SS3 5 A, CSI 3;5 ~
    none,             // never any
    with_shift,       // Shift, whatever the parameters say
    with_ctrl,        // Ctrl, whatever the parameters say
    with_ctrl_shift,  // Ctrl and Shift, whatever the parameters say
    no_key,           // this introducer with this final byte names no key
};

constexpr Modifiers given = Modifiers::given;
constexpr Modifiers none = Modifiers::none;
constexpr Modifiers with_shift = Modifiers::with_shift;
constexpr Modifiers with_ctrl = Modifiers::with_ctrl;
constexpr Modifiers no_key = Modifiers::no_key;

// The keys a final byte names after CSI (ESC [) or SS3 (ESC O), as xterm's
// ctlseqs lists them under "PC-Style Function Keys" (CSI in normal cursor
// mode and with modifiers, SS3 in application mode and for F1 to F4), with
// the keypad's Enter and rxvt's Shift and Ctrl with the cursor keys.
struct FinalByteKey {
    char final_byte;
    Named key;
    Modifiers after_csi;
    Modifiers after_ss3;
};

constexpr FinalByteKey final_byte_keys[] = {
    // final  key           CSI          SS3         sequences
    {'A',     Named::up,    given,       given},      // CSI A, SS3 A, CSI 1;m A
    {'B',     Named::down,  given,       given},      // CSI B, SS3 B, CSI 1;m B
    {'C',     Named::right, given,       given},      // CSI C, SS3 C, CSI 1;m C
    {'D',     Named::left,  given,       given},      // CSI D, SS3 D, CSI 1;m D
    {'H',     Named::home,  given,       given},      // CSI H, SS3 H, CSI 1;m H
    {'F',     Named::end,   given,       given},      // CSI F, SS3 F, CSI 1;m F
    {'P',     f(1),         given,       given},      // SS3 P, CSI 1;m P
    {'Q',     f(2),         given,       given},      // SS3 Q, CSI 1;m Q
    {'R',     f(3),         given,       given},      // SS3 R, CSI 1;m R
    {'S',     f(4),         given,       given},      // SS3 S, CSI 1;m S
    {'Z',     Named::tab,   with_shift,  no_key},     // CSI Z (CBT): Shift+Tab
    {'M',     Named::enter, no_key,      none},       // SS3 M: the keypad's Enter
    {'a',     Named::up,    with_shift,  with_ctrl},  // rxvt: CSI a, SS3 a
    {'b',     Named::down,  with_shift,  with_ctrl},  // rxvt: CSI b, SS3 b
    {'c',     Named::right, with_shift,  with_ctrl},  // rxvt: CSI c, SS3 c
    {'d',     Named::left,  with_shift,  with_ctrl},  // rxvt: CSI d, SS3 d
};

// The keys of CSI number ~, as xterm's ctlseqs lists them under "VT220-Style
// Function Keys", with rxvt's Home and End and the shifted F3 to F10 that the
// Linux console and rxvt send as the VT220's F13 to F20; numbers not here
// name no key.
struct NumberedKey {
    int number;
    Named key;
    int modifiers = 0;  // those the number itself carries
};

constexpr NumberedKey numbered_keys[] = {
    // number key                terminals
    {1,       Named::home},       // Home (the VT220's Find): tmux, the Linux console
    {2,       Named::ins},        // Insert
    {3,       Named::del},        // Delete (the VT220's Remove)
    {4,       Named::end},        // End (the VT220's Select): tmux, the Linux console
    {5,       Named::page_up},    // Prior
    {6,       Named::page_down},  // Next
    {7,       Named::home},       // rxvt's Home
    {8,       Named::end},        // rxvt's End
    {11,      f(1)},              // F1 to F4: rxvt
    {12,      f(2)},
    {13,      f(3)},
    {14,      f(4)},
    {15,      f(5)},              // F5
    {17,      f(6)},              // F6 to F10 (16 is left out)
    {18,      f(7)},
    {19,      f(8)},
    {20,      f(9)},
    {21,      f(10)},
    {23,      f(11)},             // F11, F12 (22 is left out); Shift+F1, F2 there
    {24,      f(12)},
    {25,      f(3),        shift},  // Shift+F3 to F10 (27 and 30 are left out)
    {26,      f(4),        shift},
    {28,      f(5),        shift},
    {29,      f(6),        shift},
    {31,      f(7),        shift},
    {32,      f(8),        shift},
    {33,      f(9),        shift},
    {34,      f(10),       shift},
};

// st's keys in its default keypad mode (its config.def.h, the rows for the
// keypad not in application mode): editing functions rather than keys.
struct ExactKey {
    const char* parameters;
    char final_byte;
    Named key;
    int modifiers;
};

constexpr ExactKey st_keypad_keys[] = {
    // parameters final key          modifiers  st's key
    {"4",         'h',  Named::ins,  0},        // Insert (IRM set)
    {"4",         'l',  Named::ins,  shift},    // Shift+Insert (IRM reset)
    {"",          'L',  Named::ins,  ctrl},     // Ctrl+Insert (IL)
    {"",          'P',  Named::del,  0},        // Delete (DCH); with the kitty protocol F1
    {"2",         'K',  Named::del,  shift},    // Shift+Delete (EL 2)
    {"",          'M',  Named::del,  ctrl},     // Ctrl+Delete (DL)
    {"2",         'J',  Named::home, shift},    // Shift+Home (ED 2)
    {"",          'K',  Named::end,  shift},    // Shift+End (EL)
    {"",          'J',  Named::end,  ctrl},     // Ctrl+End (ED)
};

// The final bytes that end CSI number ~ and the modifiers they carry: rxvt
// puts Shift and Ctrl into the final byte.
struct NumberedFinal {
    char final_byte;
    Modifiers modifiers;
};

constexpr NumberedFinal numbered_finals[] = {
    {'~', given},                       // CSI 3 ~, CSI 3;5 ~
    {'$', with_shift},                  // rxvt: CSI 3 $
    {'^', with_ctrl},                   // rxvt: CSI 3 ^
    {'@', Modifiers::with_ctrl_shift},  // rxvt: CSI 3 @
};

// The code points that name a key of their own, with modifiers (kitty's
// CSI code;m u, xterm's modifyOtherKeys CSI 27;m;code ~).
struct CodePointKey {
    int code;
    Named key;
};

constexpr CodePointKey code_point_keys[] = {
    {27,    Named::esc},
    {13,    Named::enter},
    {57414, Named::enter},  // kitty: the keypad's Enter
    {9,     Named::tab},
    {127,   Named::backspace},
    {8,     Named::backspace},
};
// clang-format on

uint16_t named_key(Named key, int modifiers) {
    const int column = column_of(modifiers);
    if (key < Named::f1) return named_words[int(key)][column];
    const int number = int(key) - int(Named::f1) + 1;
    const int scan = number <= 10 ? f1_scans[column] + number - 1 : f11_scans[column] + number - 11;
    return uint16_t(scan << 8);
}

// The modifiers a key gets, given those of the sequence's parameters; -1 for
// no key.
int modifiers_for(Modifiers how, int given_modifiers) {
    switch (how) {
        case Modifiers::given:
            return given_modifiers;
        case Modifiers::none:
            return 0;
        case Modifiers::with_shift:
            return shift;
        case Modifiers::with_ctrl:
            return ctrl;
        case Modifiers::with_ctrl_shift:
            return ctrl | shift;
        case Modifiers::no_key:
            break;
    }
    return -1;
}

// The word for the key that a final byte names after CSI or SS3, or -1;
// with: modifiers that come from in front of the sequence (rxvt's Alt).
int final_byte_word(char final_byte, bool after_ss3, int given_modifiers, int with) {
    for (const FinalByteKey& row : final_byte_keys) {
        if (row.final_byte != final_byte) continue;
        const int modifiers =
            modifiers_for(after_ss3 ? row.after_ss3 : row.after_csi, given_modifiers);
        return modifiers < 0 ? -1 : named_key(row.key, modifiers | with);
    }
    return -1;
}

// The word for CSI number ~ (or an rxvt final byte), or -1.
int numbered_word(int number, int modifiers) {
    for (const NumberedKey& row : numbered_keys) {
        if (row.number == number) return named_key(row.key, modifiers | row.modifiers);
    }
    return -1;
}

// The word for one of st's keypad sequences, or -1.
int st_keypad_word(const std::string& parameters, char final_byte, int modifiers) {
    for (const ExactKey& row : st_keypad_keys) {
        if (row.final_byte == final_byte && parameters == row.parameters)
            return named_key(row.key, modifiers | row.modifiers);
    }
    return -1;
}

// The PC's character codes that typed would not reach the line: the key
// reader takes E0h (alpha) and F0h (identical to) for the mark of an extended
// key, and drops FDh (superscript two).
bool reaches_the_line(int code) { return code != 0xE0 && code != 0xF0 && code != 0xFD; }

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
    for (const CodePointKey& row : code_point_keys) {
        if (row.code == code) return named_key(row.key, modifiers);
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
        if (pc >= 0x80 && reaches_the_line(pc)) return pc;
    }
    return -1;
}

}  // namespace

void KeyDecoder::feed(const uint8_t* bytes, std::size_t count, std::vector<DecodedKey>& keys) {
    held_.append(reinterpret_cast<const char*>(bytes), count);
    std::vector<uint16_t> words;
    std::size_t position = 0;
    while (position < held_.size()) {
        // A paste's keys are those decoded while it is open; its markers give none.
        const uint16_t paste = pasting_ ? paste_ : 0;
        const std::size_t before = words.size();
        const std::size_t used = decode_one(position, words);
        for (std::size_t i = before; i < words.size(); ++i) keys.push_back({words[i], paste});
        if (used == 0) break;
        position += used;
    }
    held_.erase(0, position);
}

void KeyDecoder::feed(const uint8_t* bytes, std::size_t count, std::vector<uint16_t>& keys) {
    std::vector<DecodedKey> decoded;
    feed(bytes, count, decoded);
    for (const DecodedKey& key : decoded) keys.push_back(key.word);
}

void KeyDecoder::drop_rest_of_paste(uint16_t paste) {
    if (pasting_ && paste == paste_) dropping_paste_ = true;
}

void KeyDecoder::timeout(std::vector<uint16_t>& keys) {
    if (!holding()) return;
    if (skipping_) {
        // The over-long sequence was never finished: what comes next is new.
        skipping_ = false;
        held_.clear();
        return;
    }
    if (held_.size() >= 2 && held_[0] == escape && held_[1] == escape) {
        // Esc, and no sequence behind the second ESC to make Alt of it.
        keys.push_back(emulated::keys::escape);
        held_.erase(0, 1);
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
            dropping_paste_ = false;
            return paste_end.size();
        }
        if (rest.size() < paste_end.size() && paste_end.substr(0, rest.size()) == rest) return 0;
        if (dropping_paste_) return 1;  // the rest of a paste that was cut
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
    if (held_[position] == escape) return decode_escape(position, 0, keys);
    return decode_text(position, keys);
}

std::size_t KeyDecoder::decode_text(std::size_t position, std::vector<uint16_t>& keys) {
    const uint8_t byte = uint8_t(held_[position]);
    if (byte < 0x80 || !utf8_) {
        if (reaches_the_line(byte))
            keys.push_back(byte_word(byte));
        else
            ++rejected_;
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
    if (code >= 0x80 && reaches_the_line(code))
        keys.push_back(uint16_t(code));
    else
        ++rejected_;  // not UTF-8, a character the PC's set lacks, or one the line cannot take
    return next - position;
}

std::size_t KeyDecoder::decode_escape(std::size_t position, int with, std::vector<uint16_t>& keys) {
    const std::size_t available = held_.size() - position;
    if (available < 2) return 0;
    const char introducer = held_[position + 1];
    if (introducer == escape) {
        // rxvt's Alt is ESC in front of the key's whole sequence (Alt+Left is
        // ESC ESC [ D). In front of anything else, or of another Alt, the
        // first ESC is Esc, then whatever the second one starts.
        if (available < 3) return 0;
        const char next = held_[position + 2];
        if (with == 0 && (next == '[' || next == 'O')) {
            const std::size_t used = decode_escape(position + 1, alt, keys);
            return used == 0 ? 0 : used + 1;
        }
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
            keys.push_back(named_key(f(final_byte - 'A' + 1), with));
        return 4;
    }
    // rxvt's '$' behind parameters always ends the key, whatever follows it.
    const SequenceScan scan =
        scan_control_sequence(held_, position, {longest_sequence, /*dollar_ends=*/true});
    switch (scan.ending) {
        case SequenceScan::Ending::cut_off:
            return 0;
        case SequenceScan::Ending::too_long:
            // Still no final byte: no key's sequence is this long. It is dropped
            // whole, the same however the reads cut it, and none of it is typed.
            skipping_ = true;
            return scan.end - position;
        case SequenceScan::Ending::broken:
            return scan.end - position;  // dropped; the byte that broke it is a key of its own
        case SequenceScan::Ending::complete:
            break;
    }
    const std::size_t length = scan.end - position;
    const uint8_t final_byte = uint8_t(held_[scan.end - 1]);
    const std::string parameters = held_.substr(position + 2, length - 3);
    if (introducer == 'O') {
        // SS3 carries its modifiers alone (ESC O 5 A) or, as CSI does,
        // behind a first parameter (ESC O 1;5 A).
        const int modifiers =
            modifiers_of(numbers_of(parameters), parameters.find(';') != std::string::npos ? 1 : 0);
        const int word = final_byte_word(char(final_byte), true, modifiers, with);
        if (word >= 0) keys.push_back(uint16_t(word));  // an unknown one is dropped whole
        return length;
    }
    control_sequence(parameters, char(final_byte), with, keys);
    return length;
}

void KeyDecoder::control_sequence(const std::string& parameters, char final_byte, int with,
                                  std::vector<uint16_t>& keys) {
    // Replies and private sequences (DA1, kitty's flags, ...) are no keys.
    if (!parameters.empty() && (parameters[0] < '0' || parameters[0] > ';')) return;
    const std::vector<int> numbers = numbers_of(parameters);
    const auto push = [&](int word) {
        if (word >= 0) keys.push_back(uint16_t(word));
    };
    const int given_modifiers = modifiers_of(numbers, 1) | with;
    if (final_byte == 'u') return push(code_point_word(numbers[0], given_modifiers, utf8_));
    if (linux_console_ && final_byte == 'P' && parameters.empty()) return;  // Pause
    // A terminal that offers the kitty protocol is no st: there CSI P is F1.
    const int st_word = kitty_keyboard_ ? -1 : st_keypad_word(parameters, final_byte, with);
    if (st_word >= 0) return push(st_word);
    for (const NumberedFinal& row : numbered_finals) {
        if (row.final_byte != final_byte) continue;
        const int modifiers = modifiers_for(row.modifiers, given_modifiers) | with;
        if (numbers[0] == 27) {
            // xterm's modifyOtherKeys: CSI 27;m;code ~
            if (numbers.size() >= 3) push(code_point_word(numbers[2], modifiers, utf8_));
        } else if (numbers[0] == 200) {
            pasting_ = true;
            paste_after_carriage_return_ = false;
            paste_ = uint16_t(paste_ == 0xFFFF ? 1 : paste_ + 1);
        } else {
            push(numbered_word(numbers[0], modifiers));
        }
        return;
    }
    push(final_byte_word(final_byte, false, given_modifiers,
                         with));  // an unknown one is dropped whole
}

}  // namespace corvane::posix
