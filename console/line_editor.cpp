// What each key code does in the line input: the control table for control
// characters, the action table for editing codes, and the keys that beep or
// do nothing.
#include "console/line_editor.h"

#include "console/cursor.h"
#include "console/editing_actions.h"
#include "system/runtime.h"

namespace corvane {

namespace {

// An entry of the control table: the character is text, is placed as another
// character, or gives an editing code.
struct ControlEntry {
    enum class Kind : uint8_t {
        text,       // stored and shown as its glyph
        placed_as,  // the character value is placed instead
        editing,    // the editing code value
    };
    Kind kind;
    uint8_t value;
};

constexpr ControlEntry text = {ControlEntry::Kind::text, 0};
constexpr ControlEntry placed_as(uint8_t character) {
    return {ControlEntry::Kind::placed_as, character};
}
constexpr ControlEntry code(uint8_t editing_code) {
    return {ControlEntry::Kind::editing, editing_code};
}

// clang-format off
constexpr ControlEntry control_table[32] = {
    placed_as(0xFE),  // 00h  a 00h byte of a redirected input (no keystroke gives it)
    text,             // 01h  Ctrl+A
    code(0x02),       // 02h  Ctrl+B            move_word_left
    code(0x03),       // 03h  Ctrl+C            break_input
    text,             // 04h  Ctrl+D
    code(0x05),       // 05h  Ctrl+E            erase_to_end
    code(0x06),       // 06h  Ctrl+F            move_word_right
    code(0x07),       // 07h  Ctrl+G            no action: beep
    code(0x08),       // 08h  Backspace, Ctrl+H Backspace
    code(0x09),       // 09h  Tab, Ctrl+I       insert_tab
    code(0x0A),       // 0Ah  Ctrl+Enter, Ctrl+J ignore_key
    code(0x0B),       // 0Bh  Ctrl+K            move_to_start
    code(0x0C),       // 0Ch  Ctrl+L            no action: beep
    code(0x0D),       // 0Dh  Enter, Ctrl+M     Enter
    code(0x0E),       // 0Eh  Ctrl+N            move_to_end
    text,             // 0Fh  Ctrl+O
    text,             // 10h  Ctrl+P
    text,             // 11h  Ctrl+Q
    code(0x12),       // 12h  Ctrl+R            toggle_insert
    text,             // 13h  Ctrl+S
    code(0x14),       // 14h  Ctrl+T            toggle_key_line
    code(0x15),       // 15h  Ctrl+U            erase_line
    text,             // 16h  Ctrl+V
    text,             // 17h  Ctrl+W
    text,             // 18h  Ctrl+X
    text,             // 19h  Ctrl+Y
    text,             // 1Ah  Ctrl+Z
    code(0x15),       // 1Bh  Esc, Ctrl+[       erase_line
    code(0x1C),       // 1Ch  Ctrl+Backslash    move_right
    code(0x1D),       // 1Dh  Ctrl+]            move_left
    code(0x1E),       // 1Eh  Ctrl+6            no action: beep
    code(0x1F),       // 1Fh  Ctrl+Minus        no action: beep
};
// clang-format on

// What an action does to insert mode before it runs.
enum class Mode : uint8_t {
    switched_off,  // to overwrite mode
    unchanged,
    flipped,  // by toggle_insert itself
};

struct Action {
    uint8_t code;
    void (*run)(Runtime&);
    Mode mode;
};

// clang-format off
// Searched in this order.
constexpr Action action_table[16] = {
    {0x02, move_word_left,  Mode::switched_off},  //  1  Ctrl+Left, Ctrl+B
    {0x03, break_input,     Mode::switched_off},  //  2  Ctrl+C, Ctrl+Break
    {0x05, erase_to_end,    Mode::switched_off},  //  3  Ctrl+End, Ctrl+E
    {0x06, move_word_right, Mode::switched_off},  //  4  Ctrl+Right, Ctrl+F
    {0x0A, ignore_key,      Mode::switched_off},  //  5  Ctrl+Enter, Ctrl+J
    {0x0B, move_to_start,   Mode::switched_off},  //  6  Home, Ctrl+K
    {0x0D, enter_key,       Mode::switched_off},  //  7  Enter, Ctrl+M
    {0x0E, move_to_end,     Mode::switched_off},  //  8  End, Ctrl+N
    {0x15, erase_line,      Mode::switched_off},  //  9  Esc, Ctrl+[, Ctrl+U
    {0x1C, move_right,      Mode::switched_off},  // 10  Right, Ctrl+Backslash
    {0x1D, move_left,       Mode::switched_off},  // 11  Left, Ctrl+]
    {0x08, backspace_key,   Mode::unchanged},     // 12  Backspace, Ctrl+H
    {0x09, insert_tab,      Mode::unchanged},     // 13  Tab, Ctrl+I
    {0x12, toggle_insert,   Mode::flipped},       // 14  Ins, Ctrl+R
    {0x14, toggle_key_line, Mode::unchanged},     // 15  Ctrl+T
    {0x7F, delete_char,     Mode::unchanged},     // 16  Del
};
// clang-format on

// Function-key codes of F1 to F12: no function key carries a text, so they do
// nothing at all.
constexpr uint8_t first_plain_function_key = 0x20;
constexpr uint8_t last_plain_function_key = 0x2B;

void run_editing_code(Runtime& rt, uint8_t editing_code) {
    for (const Action& action : action_table) {
        if (action.code != editing_code) continue;
        if (action.mode == Mode::switched_off) rt.input.insert = false;
        action.run(rt);
        return;
    }
    beep(rt);  // 07h, 0Ch, 1Ah, 1Eh, 1Fh: no action
}

}  // namespace

bool text_of(KeyCode key, uint8_t& character) {
    switch (key.kind) {
        case KeyKind::character: {
            if (key.value >= 0x20) {
                character = key.value;
                return true;
            }
            const ControlEntry entry = control_table[key.value];
            if (entry.kind == ControlEntry::Kind::editing) return false;
            character = entry.kind == ControlEntry::Kind::text ? key.value : entry.value;
            return true;
        }
        case KeyKind::function_key:
        case KeyKind::editing:
            return special_character(key, character);  // 80h, FEh, FFh
        case KeyKind::pass_through:
            return false;
    }
    return false;
}

void act_on_key(Runtime& rt, KeyCode key) {
    switch (key.kind) {
        case KeyKind::character:
            run_editing_code(rt, control_table[key.value & 0x1F].value);
            return;
        case KeyKind::editing:
            run_editing_code(rt, key.value);
            return;
        case KeyKind::function_key:
            if (key.value >= first_plain_function_key && key.value <= last_plain_function_key)
                return;
            beep(rt);
            return;
        case KeyKind::pass_through:
            beep(rt);
            return;
    }
}

}  // namespace corvane
