// The PC's keystroke words for what terminals send: the tables of which
// sequence, final byte, number or code point names which PC key, and the
// words of typed characters. Pure lookups; the key decoder walks the bytes.
#include "platform/posix/key_words.h"

#include <iterator>

#include "platform/emulated/keys.h"
#include "platform/posix/cp437.h"

namespace corvane::posix::key_words {

namespace {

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

}  // namespace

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
        case 0x1B:          // Esc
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

int numbered_modifiers(char final_byte, int given_modifiers) {
    for (const NumberedFinal& row : numbered_finals) {
        if (row.final_byte == final_byte) return modifiers_for(row.modifiers, given_modifiers);
    }
    return -1;
}

// F1 to F12 (number) with modifiers: the Linux console's ESC [ [ A to E.
int f_key_word(int number, int modifiers) { return named_key(f(number), modifiers); }

}  // namespace corvane::posix::key_words
