// The key reader's translation of BIOS keystroke words, row by row against
// the keys a PC keyboard gives.
#include "console/key_reader.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/emulated/keys.h"

namespace corvane {
namespace {

namespace keys = emulated::keys;

constexpr KeyKind chr = KeyKind::character;
constexpr KeyKind fn = KeyKind::function_key;
constexpr KeyKind ed = KeyKind::editing;
constexpr KeyKind pass = KeyKind::pass_through;

struct Decoded {
    const char* key;
    uint16_t keystroke;
    bool enhanced;
    bool recognised;
    KeyKind kind;
    uint8_t value;
};

// clang-format off
const Decoded decoded[] = {
    // Characters, and the special characters.
    {"a",             0x1E61,          false, true,  chr,  'a'},
    {"Enter",         keys::enter,     false, true,  chr,  0x0D},
    {"Ctrl+C",        keys::ctrl_c,    true,  true,  chr,  0x03},
    {"Ctrl+Backspace",0x0E7F,          false, true,  chr,  0x7F},
    {"Alt+128",       0x0080,          false, true,  fn,   0x80},
    {"Alt+254",       0x00FE,          false, true,  ed,   0x10},
    {"Alt+255",       0x00FF,          false, true,  ed,   0xFF},
    {"Alt+253",       0x00FD,          false, false, chr,  0},
    {"Ctrl+Break",    keys::ctrl_break,false, true,  ed,   0x03},
    {"Ctrl+Break enh",keys::ctrl_break,true,  true,  ed,   0x03},
    // Function keys.
    {"F1",            keys::f1,        false, true,  fn,   0x20},
    {"F10",           keys::f10,       false, true,  fn,   0x29},
    {"F11",           keys::f11,       true,  true,  fn,   0x2A},
    {"F12",           keys::f12,       true,  true,  fn,   0x2B},
    {"Shift+F11",     0x8700,          true,  true,  fn,   0x2C},
    {"Shift+F12",     0x8800,          true,  true,  fn,   0x2D},
    {"Ctrl+F11",      0x8900,          true,  true,  fn,   0x2E},
    {"Ctrl+F12",      0x8A00,          true,  true,  fn,   0x2F},
    {"Alt+F11",       0x8B00,          true,  true,  fn,   0x30},
    {"Alt+F12",       0x8C00,          true,  true,  fn,   0x31},
    {"Alt+A",         keys::alt_a,     false, true,  fn,   'A'},
    {"Alt+M",         0x3200,          false, true,  fn,   'M'},
    {"Alt+Q",         0x1000,          false, true,  fn,   'Q'},
    {"Alt+X",         keys::alt_x,     false, true,  fn,   'X'},
    {"Alt+Z",         0x2C00,          false, true,  fn,   'Z'},
    // Editing keys.
    {"Ctrl+Left",     keys::ctrl_left, false, true,  ed,   0x02},
    {"Ctrl+End",      keys::ctrl_end,  false, true,  ed,   0x05},
    {"Ctrl+Right",    keys::ctrl_right,false, true,  ed,   0x06},
    {"Home",          keys::home,      false, true,  ed,   0x0B},
    {"Ctrl+Home",     keys::ctrl_home, false, true,  ed,   0x0C},
    {"End",           keys::end,       false, true,  ed,   0x0E},
    {"Ins",           keys::insert,    false, true,  ed,   0x12},
    {"Ctrl+PgDn",     keys::ctrl_page_down, false, true, ed, 0x1A},
    {"Right",         keys::right,     false, true,  ed,   0x1C},
    {"Left",          keys::left,      false, true,  ed,   0x1D},
    {"Up",            keys::up,        false, true,  ed,   0x1E},
    {"Down",          keys::down,      false, true,  ed,   0x1F},
    {"Del",           keys::del,       false, true,  ed,   0x7F},
    // The grey keys of an enhanced keyboard, marked with E0h or F0h.
    {"grey Left",     keys::grey_left, true,  true,  ed,   0x1D},
    {"grey Right F0", 0x4DF0,          true,  true,  ed,   0x1C},
    {"E0h, standard", keys::grey_left, false, true,  chr,  0xE0},
    {"Alt+F0 unknown",0x01F0,          true,  false, chr,  0},
    // Keys that carry only their scan code.
    {"Ctrl+2",        0x0300,          false, true,  pass, 0x03},
    {"Shift+Tab",     keys::shift_tab, false, true,  pass, 0x0F},
    {"PgUp",          keys::page_up,   false, true,  pass, 0x49},
    {"PgDn",          keys::page_down, false, true,  pass, 0x51},
    {"Ctrl+PrtSc",    0x7200,          false, true,  pass, 0x72},
    {"Ctrl+PgUp",     0x8400,          false, true,  pass, 0x84},
    {"Alt+1",         0x7800,          false, true,  pass, 0x78},
    {"Alt+=",         0x8300,          false, true,  pass, 0x83},
    {"Shift+F1",      0x5400,          false, true,  pass, 0x54},
    {"Ctrl+F5",       0x6200,          false, true,  pass, 0x62},
    {"Alt+F10",       0x7100,          false, true,  pass, 0x71},
    // Extended keys the table does not list are dropped.
    {"Ctrl+Up",       keys::ctrl_up,   true,  false, chr,  0},
    {"Ctrl+Down",     0x9100,          true,  false, chr,  0},
    {"Ctrl+Ins",      0x9200,          true,  false, chr,  0},
    {"Ctrl+Del",      0x9300,          true,  false, chr,  0},
    {"Ctrl+Tab",      0x9400,          true,  false, chr,  0},
    {"Alt+Esc",       keys::alt_escape,true,  false, chr,  0},
    {"Alt+Backspace", 0x0E00,          true,  false, chr,  0},
    {"grey Ctrl+Up",  0x8DE0,          true,  false, chr,  0},
};
// clang-format on

TEST(KeyReader, DecodesEveryKindOfKeystroke) {
    for (const Decoded& row : decoded) {
        SCOPED_TRACE(row.key);
        KeyCode key;
        ASSERT_EQ(decode_keystroke(row.keystroke, row.enhanced, key), row.recognised);
        if (!row.recognised) continue;
        EXPECT_EQ(key.kind, row.kind);
        EXPECT_EQ(key.value, row.value);
    }
}

}  // namespace
}  // namespace corvane
