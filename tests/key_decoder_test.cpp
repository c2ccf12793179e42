// Terminal bytes to PC keystroke words, for the sequences that xterm, tmux,
// rxvt, the Linux console and the kitty keyboard protocol send.
#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::posix {
namespace {

struct Case {
    const char* terminal;  // where the bytes come from
    std::string bytes;
    std::vector<uint16_t> keys;
};

std::vector<uint16_t> decode(const std::string& bytes, bool utf8 = true) {
    KeyDecoder decoder(utf8);
    std::vector<uint16_t> keys;
    decoder.feed(bytes, keys);
    decoder.timeout(keys);
    return keys;
}

std::string hex(const std::vector<uint16_t>& keys) {
    std::string text;
    char word[8];
    for (uint16_t key : keys) {
        std::snprintf(word, sizeof word, "%04X ", key);
        text += word;
    }
    return text;
}

TEST(KeyDecoder, TerminalKeysBecomeTheirPcKeystrokes) {
    const Case cases[] = {
        // Typed characters and control bytes.
        {"any", "y", {0x1579}},
        {"any", "N", {0x314E}},
        {"any", "-Y", {0x0C2D, 0x1559}},
        {"any", "\x01\x1A", {0x1E01, 0x2C1A}},  // Ctrl+A, Ctrl+Z
        {"any", " 1", {0x3920, 0x0231}},
        {"any", "\r", {0x1C0D}},
        {"any", "\n", {0x1C0D}},  // an Enter typed ahead, turned into LF; Ctrl+J
        {"any", "\t", {0x0F09}},
        {"tmux", "\x7F", {0x0E08}},               // Backspace
        {"Linux console", "\x08", {0x0E08}},      // Ctrl+Backspace there: Backspace too
        {"any", "\x03", {0x2E03}},                // Ctrl+C
        {"any", "\x14", {0x1414}},                // Ctrl+T
        {"any", std::string(1, '\0'), {0x0300}},  // Ctrl+2, not Ctrl+Break's 0000h
        {"any", "\x1E\x1F", {0x071E, 0x0C1F}},    // Ctrl+6, Ctrl+Minus
        // Cursor and editing keys.
        {"xterm", "\x1B[A\x1B[B\x1B[C\x1B[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
        {"xterm application mode", "\x1BOA\x1BOD\x1BOH\x1BOF", {0x4800, 0x4B00, 0x4700, 0x4F00}},
        {"xterm", "\x1B[H\x1B[F", {0x4700, 0x4F00}},
        {"tmux", "\x1B[1~\x1B[4~", {0x4700, 0x4F00}},
        {"rxvt", "\x1B[7~\x1B[8~", {0x4700, 0x4F00}},
        {"any", "\x1B[2~\x1B[3~\x1B[5~\x1B[6~", {0x5200, 0x5300, 0x4900, 0x5100}},
        {"tmux", "\x1B[1;5D\x1B[1;5C", {0x7300, 0x7400}},  // Ctrl+Left, Ctrl+Right
        {"tmux", "\x1B[1;5H\x1B[1;5F", {0x7700, 0x7500}},  // Ctrl+Home, Ctrl+End
        {"tmux", "\x1B[1;5A\x1B[1;5B", {0x8D00, 0x9100}},  // Ctrl+Up, Ctrl+Down
        {"tmux", "\x1B[5;5~\x1B[6;5~", {0x8400, 0x7600}},  // Ctrl+PgUp, Ctrl+PgDn
        {"tmux", "\x1B[2;5~\x1B[3;5~", {0x9200, 0x9300}},  // Ctrl+Ins, Ctrl+Del
        {"tmux", "\x1B[1;3D\x1B[3;3~", {0x9B00, 0xA300}},  // Alt+Left, Alt+Del
        {"tmux", "\x1B[1;2A\x1B[1;2D", {0x4800, 0x4B00}},  // Shift+Up, Shift+Left
        {"rxvt", "\x1BOd\x1BOc\x1B[a", {0x7300, 0x7400, 0x4800}},
        {"rxvt", "\x1B[7^\x1B[3$", {0x7700, 0x5300}},
        {"rxvt Shift form, a letter right behind", "\x1B[2$a", {0x5200, 0x1E61}},
        {"tmux", "\x1B[Z", {0x0F00}},  // Shift+Tab
        // Function keys.
        {"tmux", "\x1BOP\x1BOQ\x1BOR\x1BOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
        {"tmux", "\x1B[15~\x1B[17~\x1B[18~\x1B[19~", {0x3F00, 0x4000, 0x4100, 0x4200}},
        {"tmux", "\x1B[20~\x1B[21~\x1B[23~\x1B[24~", {0x4300, 0x4400, 0x8500, 0x8600}},
        {"rxvt", "\x1B[11~\x1B[12~\x1B[13~\x1B[14~", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
        {"Linux console",
         "\x1B[[A\x1B[[B\x1B[[C\x1B[[D\x1B[[E",
         {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
        {"tmux", "\x1B[1;2P\x1B[1;5P\x1B[1;3P", {0x5400, 0x5E00, 0x6800}},  // Shift, Ctrl, Alt+F1
        {"tmux", "\x1B[21;2~\x1B[21;5~\x1B[21;3~", {0x5D00, 0x6700, 0x7100}},  // F10
        {"tmux", "\x1B[23;2~\x1B[24;5~\x1B[24;3~", {0x8700, 0x8A00, 0x8C00}},  // F11, F12
        {"tmux", "\x1B[1;7P", {0x6800}},                                       // Ctrl+Alt+F1: Alt's
        // Alt with letters and digits: ESC in front.
        {"xterm",
         "\x1Bx\x1B"
         "A",
         {0x2D00, 0x1E00}},
        {"xterm",
         "\x1B"
         "1\x1B"
         "0\x1B-\x1B=",
         {0x7800, 0x8100, 0x8200, 0x8300}},
        {"xterm", "\x1B\x7F\x1B\r", {0x0E00, 0x1C00}},
        // The kitty keyboard protocol.
        {"kitty", "\x1B[50;5u\x1B[54;5u\x1B[45;5u", {0x0300, 0x071E, 0x0C1F}},
        {"kitty", "\x1B[13;5u\x1B[127;5u", {0x1C0A, 0x0E7F}},
        {"kitty", "\x1B[27u\x1B[13u\x1B[9;2u", {0x011B, 0x1C0D, 0x0F00}},
        {"kitty", "\x1B[97;3u\x1B[97;5u", {0x1E00, 0x1E01}},
        {"kitty", "\x1B[233u", {0x0082}},  // é
        {"xterm modifyOtherKeys", "\x1B[27;5;50~", {0x0300}},
        // Bracketed paste: typed text, each line break and tab one blank.
        {"xterm",
         "\x1B[200~-warp 2\n-skill 3\x1B[201~",
         {0x0C2D, 0x1177, 0x1E61, 0x1372, 0x1970, 0x3920, 0x0332, 0x3920, 0x0C2D, 0x1F73, 0x256B,
          0x1769, 0x266C, 0x266C, 0x3920, 0x0433}},
        {"xterm, CR LF, CR, tab",
         "\x1B[200~a\r\nb\rc\td\x1B[201~",
         {0x1E61, 0x3920, 0x3062, 0x3920, 0x2E63, 0x3920, 0x2064}},
        {"xterm, empty lines",
         "\x1B[200~a\r\n\r\nb\n\n\r\x1B[201~",
         {0x1E61, 0x3920, 0x3920, 0x3062, 0x3920, 0x3920, 0x3920}},
        {"xterm, a line feed behind the paste",
         "\x1B[200~a\r\x1B[201~\n",
         {0x1E61, 0x3920, 0x1C0D}},
        // UTF-8: the CP437 code, or nothing.
        {"any", "caf\xC3\xA9", {0x2E63, 0x1E61, 0x2166, 0x0082}},
        {"any", "\xE2\x96\x91\xC2\xA0", {0x00B0, 0x00FF}},
        {"any",
         "a\xE2\x82\xAC"
         "b",
         {0x1E61, 0x3062}},                            // the euro sign has no code
        {"any", "a\xC3(b", {0x1E61, 0x0A28, 0x3062}},  // not UTF-8: dropped
        // Unknown sequences are dropped whole and leave nothing in the line.
        {"any", "a\x1B[99~b\x1B[?1;2c\x1B[>1;2m\x1BOZ", {0x1E61, 0x3062}},
        {"any",
         "\x1B[1;5Q"
         "c",
         {0x5F00, 0x2E63}},
        {"Linux console, no F key", "\x1B[[Zq", {0x1071}},
        // Cut short by the next key, which stays whole.
        {"any", "\x1B[1;\x1B[A\x1B[[\x1B[B\x1B[[\r", {0x4800, 0x5000, 0x1C0D}},
        // Esc.
        {"any", "\x1B", {0x011B}},
        {"any", "\x1B\x1B", {0x011B, 0x011B}},
        {"any", "\x1B\x1By", {0x011B, 0x1500}},  // Esc, then Alt+Y
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(decode(c.bytes)), hex(c.keys))
            << c.terminal << ": " << testing::PrintToString(c.bytes);
    }
}

// Every key the Linux console sends with its default keymap, as it sent them
// to a raw tty1 in QEMU (keys pressed through the monitor). Several PC keys
// arrive as another key there: that key is what they decode to.
TEST(KeyDecoder, TheLinuxConsolesKeysAsItsDefaultKeymapSendsThem) {
    struct ConsoleKey {
        const char* key;
        std::string bytes;
        uint16_t keystroke;  // 0: none
    };
    const ConsoleKey keys[] = {
        {"F1", "\x1B[[A", 0x3B00},
        {"F5", "\x1B[[E", 0x3F00},
        {"F6", "\x1B[17~", 0x4000},
        {"F10", "\x1B[21~", 0x4400},
        {"F11", "\x1B[23~", 0x8500},
        {"F12", "\x1B[24~", 0x8600},
        {"Shift+F1: F11", "\x1B[23~", 0x8500},
        {"Shift+F2: F12", "\x1B[24~", 0x8600},
        {"Shift+F3", "\x1B[25~", 0x5600},
        {"Shift+F4", "\x1B[26~", 0x5700},
        {"Shift+F5", "\x1B[28~", 0x5800},
        {"Shift+F6", "\x1B[29~", 0x5900},
        {"Shift+F7", "\x1B[31~", 0x5A00},
        {"Shift+F8", "\x1B[32~", 0x5B00},
        {"Shift+F9", "\x1B[33~", 0x5C00},
        {"Shift+F10", "\x1B[34~", 0x5D00},
        {"Shift+F11: F11", "\x1B[23~", 0x8500},
        {"Ctrl+F1: F1", "\x1B[[A", 0x3B00},
        {"Home", "\x1B[1~", 0x4700},
        {"Ins", "\x1B[2~", 0x5200},
        {"Del", "\x1B[3~", 0x5300},
        {"End", "\x1B[4~", 0x4F00},
        {"PgUp", "\x1B[5~", 0x4900},
        {"PgDn", "\x1B[6~", 0x5100},
        {"Up", "\x1B[A", 0x4800},
        {"Left", "\x1B[D", 0x4B00},
        {"Ctrl+Left: Left", "\x1B[D", 0x4B00},
        {"Ctrl+Home: Home", "\x1B[1~", 0x4700},
        {"Ctrl+Del: Del", "\x1B[3~", 0x5300},
        {"Ctrl+PgUp: PgUp", "\x1B[5~", 0x4900},
        {"Shift+Tab: Tab", "\t", 0x0F09},
        {"Ctrl+Enter: Enter", "\r", 0x1C0D},
        {"Backspace", "\x7F", 0x0E08},
        {"Ctrl+Backspace: Backspace", "\b", 0x0E08},
        {"Ctrl+2", std::string(1, '\0'), 0x0300},
        {"Ctrl+6", "\x1E", 0x071E},
        {"Ctrl+Minus", "\x1F", 0x0C1F},
        {"Alt+X", "\x1Bx", 0x2D00},
        {"Alt+1",
         "\x1B"
         "1",
         0x7800},
        {"Alt+Minus", "\x1B-", 0x8200},
        {"Pause, Ctrl+Pause: no PC key (st's Delete elsewhere)", "\x1B[P", 0},
    };
    for (const ConsoleKey& k : keys) {
        KeyDecoder decoder(true);
        decoder.set_linux_console(true);
        std::vector<uint16_t> decoded;
        decoder.feed(k.bytes, decoded);
        decoder.timeout(decoded);
        EXPECT_EQ(hex(decoded), k.keystroke == 0 ? "" : hex({k.keystroke})) << k.key;
    }
}

// The PC's keystroke words (scan code << 8 | character) as the enhanced
// keyboard's BIOS gives them, for the keys the tables below expect.
namespace pc {
constexpr uint16_t up = 0x4800, left = 0x4B00, home = 0x4700, end = 0x4F00;
constexpr uint16_t ins = 0x5200, del = 0x5300, page_up = 0x4900;
constexpr uint16_t ctrl_left = 0x7300, ctrl_home = 0x7700, ctrl_end = 0x7500;
constexpr uint16_t ctrl_up = 0x8D00, ctrl_ins = 0x9200, ctrl_del = 0x9300;
constexpr uint16_t ctrl_page_up = 0x8400, ctrl_page_down = 0x7600;
constexpr uint16_t alt_up = 0x9800, alt_left = 0x9B00, alt_home = 0x9700, alt_end = 0x9F00;
constexpr uint16_t alt_ins = 0xA200, alt_del = 0xA300, alt_page_up = 0x9900;
constexpr uint16_t alt_page_down = 0xA100, alt_enter = 0x1C00, alt_backspace = 0x0E00;
constexpr uint16_t shift_tab = 0x0F00;
// F1 to F10 alone 3Bh-44h, with Shift 54h-5Dh, Ctrl 5Eh-67h, Alt 68h-71h;
// F11 and F12 alone 85h 86h, Shift 87h 88h, Ctrl 89h 8Ah, Alt 8Bh 8Ch.
constexpr uint16_t f(int n) { return uint16_t((n <= 10 ? 0x3A + n : 0x85 + n - 11) << 8); }
constexpr uint16_t shift_f(int n) { return uint16_t((n <= 10 ? 0x53 + n : 0x87 + n - 11) << 8); }
constexpr uint16_t ctrl_f(int n) { return uint16_t((n <= 10 ? 0x5D + n : 0x89 + n - 11) << 8); }
constexpr uint16_t alt_f(int n) { return uint16_t((n <= 10 ? 0x67 + n : 0x8B + n - 11) << 8); }
}  // namespace pc

// Each terminal's bytes for the PC's keys as its own documentation gives
// them: st's config.def.h (its default keypad mode, which st starts in),
// urxvt's "Key Codes" in urxvt(7), xterm's ctlseqs ("PC-Style Function
// Keys"). A key the terminal cannot tell apart from another comes as that one.
TEST(KeyDecoder, EachTerminalsKeysAreThePcKeysTheyNameInItsDocumentation) {
    const Case cases[] = {
        // st, config.def.h key[]: the rows for the keypad not in application mode.
        {"st Insert", "\x1B[4h", {pc::ins}},
        {"st Shift+Insert", "\x1B[4l", {pc::ins}},
        {"st Ctrl+Insert", "\x1B[L", {pc::ctrl_ins}},
        {"st Delete", "\x1B[P", {pc::del}},
        {"st Shift+Delete", "\x1B[2K", {pc::del}},
        {"st Ctrl+Delete", "\x1B[M", {pc::ctrl_del}},
        {"st Home", "\x1B[H", {pc::home}},
        {"st Shift+Home", "\x1B[2J", {pc::home}},
        {"st End", "\x1B[4~", {pc::end}},
        {"st Shift+End", "\x1B[K", {pc::end}},
        {"st Ctrl+End", "\x1B[J", {pc::ctrl_end}},
        {"st Shift+Prior", "\x1B[5;2~", {pc::page_up}},
        {"st Ctrl+Prior, Ctrl+Next", "\x1B[5;5~\x1B[6;5~", {pc::ctrl_page_up, pc::ctrl_page_down}},
        {"st Ctrl+Left, Alt+Up", "\x1B[1;5D\x1B[1;3A", {pc::ctrl_left, pc::alt_up}},
        {"st F1, Shift+F1, Ctrl+F3, Alt+F4",
         "\x1BOP\x1B[1;2P\x1B[1;5R\x1B[1;3S",
         {pc::f(1), pc::shift_f(1), pc::ctrl_f(3), pc::alt_f(4)}},
        {"st Shift+F5, Alt+F12", "\x1B[15;2~\x1B[24;3~", {pc::shift_f(5), pc::alt_f(12)}},
        {"st Alt+Return, Alt+BackSpace", "\x1B\r\x1B\x7F", {pc::alt_enter, pc::alt_backspace}},
        {"st Shift+Tab", "\x1B[Z", {pc::shift_tab}},
        {"st Delete, then a letter", "\x1B[Pq", {pc::del, 0x1071}},

        // urxvt(7), Key Codes: Shift, Control and Ctrl+Shift as the finals $ ^ @.
        {"urxvt Ctrl+Insert, Ctrl+Shift+Insert", "\x1B[2^\x1B[2@", {pc::ctrl_ins, pc::ctrl_ins}},
        {"urxvt Shift+Delete, Ctrl+Delete", "\x1B[3$\x1B[3^", {pc::del, pc::ctrl_del}},
        {"urxvt Home, Shift+Home, Ctrl+Home",
         "\x1B[7~\x1B[7$\x1B[7^",
         {pc::home, pc::home, pc::ctrl_home}},
        {"urxvt Ctrl+End, Ctrl+Shift+End", "\x1B[8^\x1B[8@", {pc::ctrl_end, pc::ctrl_end}},
        {"urxvt Ctrl+Prior, Ctrl+Next", "\x1B[5^\x1B[6^", {pc::ctrl_page_up, pc::ctrl_page_down}},
        {"urxvt Shift+Up, Ctrl+Left", "\x1B[a\x1BOd", {pc::up, pc::ctrl_left}},
        {"urxvt Shift+Left", "\x1B[d", {pc::left}},
        {"urxvt F1-F4",
         "\x1B[11~\x1B[12~\x1B[13~\x1B[14~",
         {pc::f(1), pc::f(2), pc::f(3), pc::f(4)}},
        {"urxvt Ctrl+F1, Ctrl+F10", "\x1B[11^\x1B[21^", {pc::ctrl_f(1), pc::ctrl_f(10)}},
        // Shift+F1 and F2 are F11 and F12 there; Shift+F3 to F10 are F13 to F20.
        {"urxvt Shift+F1, Shift+F2", "\x1B[23~\x1B[24~", {pc::f(11), pc::f(12)}},
        {"urxvt Shift+F3-F6",
         "\x1B[25~\x1B[26~\x1B[28~\x1B[29~",
         {pc::shift_f(3), pc::shift_f(4), pc::shift_f(5), pc::shift_f(6)}},
        {"urxvt Shift+F7-F10",
         "\x1B[31~\x1B[32~\x1B[33~\x1B[34~",
         {pc::shift_f(7), pc::shift_f(8), pc::shift_f(9), pc::shift_f(10)}},
        {"urxvt Ctrl+Shift+F3, Ctrl+Shift+F10: Ctrl's",
         "\x1B[25^\x1B[34^",
         {pc::ctrl_f(3), pc::ctrl_f(10)}},
        {"urxvt Shift+F11, Shift+F12", "\x1B[23$\x1B[24$", {pc::shift_f(11), pc::shift_f(12)}},
        {"urxvt Ctrl+F12, Ctrl+Shift+F12", "\x1B[24^\x1B[24@", {pc::ctrl_f(12), pc::ctrl_f(12)}},
        // urxvt's Alt (its meta key) is ESC in front of the key's whole sequence.
        {"urxvt Alt+Left, Alt+Up", "\x1B\x1B[D\x1B\x1B[A", {pc::alt_left, pc::alt_up}},
        {"urxvt Alt+Insert, Alt+Delete", "\x1B\x1B[2~\x1B\x1B[3~", {pc::alt_ins, pc::alt_del}},
        {"urxvt Alt+Home, Alt+End", "\x1B\x1B[7~\x1B\x1B[8~", {pc::alt_home, pc::alt_end}},
        {"urxvt Alt+Prior, Alt+Next",
         "\x1B\x1B[5~\x1B\x1B[6~",
         {pc::alt_page_up, pc::alt_page_down}},
        {"urxvt Alt+F1, Alt+F10", "\x1B\x1B[11~\x1B\x1B[21~", {pc::alt_f(1), pc::alt_f(10)}},
        {"urxvt Alt+F11, Alt+F12", "\x1B\x1B[23~\x1B\x1B[24~", {pc::alt_f(11), pc::alt_f(12)}},
        {"urxvt Ctrl+Alt+Left, Ctrl+Alt+Delete: Alt's",
         "\x1B\x1BOd\x1B\x1B[3^",
         {pc::alt_left, pc::alt_del}},
        {"urxvt Alt+Shift+F3", "\x1B\x1B[25~", {pc::alt_f(3)}},

        // xterm's ctlseqs, PC-Style Function Keys: the modifier parameter.
        {"xterm Alt+Insert, Ctrl+Delete", "\x1B[2;3~\x1B[3;5~", {pc::alt_ins, pc::ctrl_del}},
        {"xterm Ctrl+Shift+Up, Alt+Shift+Left", "\x1B[1;6A\x1B[1;4D", {pc::ctrl_up, pc::alt_left}},
        {"xterm Ctrl+F1, Meta+F1", "\x1B[1;5P\x1B[1;9P", {pc::ctrl_f(1), pc::alt_f(1)}},
        {"xterm Shift+F12, Ctrl+Alt+F5", "\x1B[24;2~\x1B[15;7~", {pc::shift_f(12), pc::alt_f(5)}},
        {"xterm Ctrl+Home, Ctrl+End", "\x1B[1;5H\x1B[1;5F", {pc::ctrl_home, pc::ctrl_end}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(decode(c.bytes)), hex(c.keys))
            << c.terminal << ": " << testing::PrintToString(c.bytes);
    }
}

// With its keyboard protocol on (disambiguate), kitty sends F1, F2 and F4 as
// CSI P, Q, S and F3 as CSI 13 ~ (its keyboard-protocol page, "Functional key
// definitions"): on a terminal that offers the protocol CSI P is F1, not st's
// Delete.
TEST(KeyDecoder, OnATerminalWithTheKittyProtocolCsiPIsF1) {
    KeyDecoder decoder(true);
    decoder.set_kitty_keyboard(true);
    std::vector<uint16_t> keys;
    decoder.feed("\x1B[P\x1B[Q\x1B[13~\x1B[S\x1B[1;5P\x1B[H\x1B[F", keys);
    EXPECT_EQ(hex(keys),
              hex({pc::f(1), pc::f(2), pc::f(3), pc::f(4), pc::ctrl_f(1), pc::home, pc::end}));
}

// α, ≡ and ² are E0h, F0h and FDh in the PC's character set: the key reader
// takes the first two for the mark of an extended key and drops the third, so
// typed they would vanish silently. They are dropped here, each counted for
// the beep, typed or pasted; their neighbours in the set still arrive.
TEST(KeyDecoder, CharactersTheKeyReaderCannotTakeAreDroppedForABeep) {
    struct Dropped {
        const char* what;
        std::string bytes;
        bool utf8;
        std::vector<uint16_t> keys;
        int rejected;
    };
    const Dropped cases[] = {
        {"alpha typed",
         "a\xCE\xB1"
         "b",
         true,
         {0x1E61, 0x3062},
         1},
        {"identical to", "\xE2\x89\xA1", true, {}, 1},
        {"superscript two", "\xC2\xB2", true, {}, 1},
        {"the three in the C locale", "\xE0\xF0\xFD", false, {}, 3},
        {"the three pasted",
         "\x1B[200~x\xCE\xB1\xE2\x89\xA1\xC2\xB2y\x1B[201~",
         true,
         {0x2D78, 0x1579},
         3},
        {"their neighbours: beta (E1h), plus-minus (F1h), n (FCh), square (FEh)",
         "\xC3\x9F\xC2\xB1\xE2\x81\xBF\xE2\x96\xA0",
         true,
         {0x00E1, 0x00F1, 0x00FC, 0x00FE},
         0},
    };
    for (const Dropped& c : cases) {
        KeyDecoder decoder(c.utf8);
        std::vector<uint16_t> keys;
        decoder.feed(c.bytes, keys);
        EXPECT_EQ(hex(keys), hex(c.keys)) << c.what;
        EXPECT_EQ(decoder.take_rejected(), c.rejected) << c.what;
    }
}

// Pasted keys carry the number of their paste, so that the rest of a paste can
// be dropped once the line has refused a part of it; typed keys carry 0.
TEST(KeyDecoder, PastedKeysCarryTheirPasteAndTheRestOfOneCanBeDropped) {
    KeyDecoder decoder(true);
    std::vector<DecodedKey> keys;
    decoder.feed("a\x1B[200~bc\x1B[201~d\x1B[200~e\x1B[201~", keys);
    std::string seen;
    for (const DecodedKey& key : keys)
        seen += char(key.word & 0xFF) + std::to_string(key.paste) + " ";
    EXPECT_EQ(seen, "a0 b1 c1 d0 e2 ");

    // A paste cut while its end has not yet arrived: the rest of it, control
    // characters included, goes without keys or beeps; what follows its end is
    // typed again.
    keys.clear();
    decoder.feed("\x1B[200~fg", keys);
    decoder.drop_rest_of_paste(3);
    decoder.feed("h\ai", keys);
    decoder.feed("j\x1B[201~k", keys);
    seen.clear();
    for (const DecodedKey& key : keys)
        seen += char(key.word & 0xFF) + std::to_string(key.paste) + " ";
    EXPECT_EQ(seen, "f3 g3 k0 ");
    EXPECT_EQ(decoder.take_rejected(), 0);
    EXPECT_FALSE(decoder.holding());

    // Another paste than the one being read is not cut.
    keys.clear();
    decoder.feed("\x1B[200~l", keys);
    decoder.drop_rest_of_paste(3);
    decoder.feed("m\x1B[201~", keys);
    EXPECT_EQ(keys.size(), 2u);
}

TEST(KeyDecoder, InTheCLocaleHighBytesAreCharactersAsTheyStand) {
    EXPECT_EQ(hex(decode("caf\xE9\x82", false)), hex({0x2E63, 0x1E61, 0x2166, 0x00E9, 0x0082}));
}

TEST(KeyDecoder, SequencesSplitAcrossReadsAreWaitedFor) {
    const std::vector<std::vector<std::string>> reads = {
        {"\x1B", "[A"},
        {"\x1B[", "1;5", "D"},
        {"\x1B[2", "1~"},
        {"\x1BO", "P"},
        {"\x1B[[", "A"},
        {"\xC3", "\xA9"},
        {"\x1B[200~ab", "c\x1B[2", "01~d"},
        {"\x1B[200~a\r", "\nb\x1B[201~"},
    };
    const std::vector<std::vector<uint16_t>> expected = {
        {0x4800},
        {0x7300},
        {0x4400},
        {0x3B00},
        {0x3B00},
        {0x0082},
        {0x1E61, 0x3062, 0x2E63, 0x2064},
        {0x1E61, 0x3920, 0x3062},  // CR LF cut by the reads: still one blank
    };
    for (std::size_t i = 0; i < reads.size(); ++i) {
        KeyDecoder decoder(true);
        std::vector<uint16_t> keys;
        for (const std::string& read : reads[i]) decoder.feed(read, keys);
        EXPECT_FALSE(decoder.holding()) << i;
        EXPECT_EQ(hex(keys), hex(expected[i])) << i;
    }
}

// The keys of bytes that arrive in the given reads, the Esc timeout at the end.
std::vector<uint16_t> decode_reads(const std::vector<std::string>& reads, int& rejected) {
    KeyDecoder decoder(true);
    std::vector<uint16_t> keys;
    for (const std::string& read : reads) decoder.feed(read, keys);
    decoder.timeout(keys);
    rejected = decoder.take_rejected();
    return keys;
}

TEST(KeyDecoder, OverLongSequencesAreDroppedWholeHoweverTheReadsCutThem) {
    const std::string ones(40, '1');
    const Case cases[] = {
        {"the longest a key may be: 32 bytes", "\x1B[1;" + std::string(26, '0') + "5A", {0x8D00}},
        {"one byte longer", "\x1B[1;" + std::string(27, '0') + "5Ay", {0x1579}},
        {"between letters", "a\x1B[" + ones + "Ab", {0x1E61, 0x3062}},
        {"far longer than any read", "\x1B[" + std::string(600, '1') + "~yz", {0x1579, 0x2C7A}},
        {"intermediate bytes", "\x1B[" + std::string(40, ' ') + "qn", {0x316E}},
        {"SS3", "\x1BO" + ones + "Pn", {0x316E}},
        {"ended by rxvt's Shift form", "\x1B[" + ones + "2$a", {0x1E61}},
        {"broken off by Enter", "\x1B[" + ones + "\r", {0x1C0D}},
        {"broken off by a key's sequence", "\x1B[" + ones + "\x1B[A", {0x4800}},
        {"never finished", "\x1B[" + ones, {}},
    };
    for (const Case& c : cases) {
        int rejected_whole = 0;
        EXPECT_EQ(hex(decode_reads({c.bytes}, rejected_whole)), hex(c.keys)) << c.terminal;
        std::vector<std::string> single_bytes;
        for (char byte : c.bytes) single_bytes.emplace_back(1, byte);
        int rejected = 0;
        EXPECT_EQ(hex(decode_reads(single_bytes, rejected)), hex(c.keys))
            << c.terminal << ", a byte a read";
        EXPECT_EQ(rejected, rejected_whole) << c.terminal << ", a byte a read";
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            EXPECT_EQ(hex(decode_reads({c.bytes.substr(0, cut), c.bytes.substr(cut)}, rejected)),
                      hex(c.keys))
                << c.terminal << ", cut after " << cut << " bytes";
            EXPECT_EQ(rejected, rejected_whole) << c.terminal << ", cut after " << cut;
        }
    }
}

TEST(KeyDecoder, TheEscTimeoutEndsWhatIsHeld) {
    const Case cases[] = {
        {"Esc alone", "\x1B", {0x011B}},
        {"Alt+[", "\x1B[", {0x1A00}},
        {"Alt+O", "\x1BO", {0x1800}},
        {"a sequence cut off", "\x1B[1;5", {}},
        {"an over-long sequence cut off", "\x1B[" + std::string(40, '1'), {}},
        {"a character cut off", "\xE2\x96", {}},
    };
    for (const Case& c : cases) {
        KeyDecoder decoder(true);
        std::vector<uint16_t> keys;
        decoder.feed(c.bytes, keys);
        EXPECT_TRUE(keys.empty()) << c.terminal << ": nothing before the timeout";
        EXPECT_TRUE(decoder.holding()) << c.terminal;
        decoder.timeout(keys);
        EXPECT_EQ(hex(keys), hex(c.keys)) << c.terminal;
        // What follows the timeout is a key of its own.
        decoder.feed("[A", keys);
        EXPECT_EQ(keys.size(), c.keys.size() + 2) << c.terminal;
    }
}

TEST(KeyDecoder, DroppedCharactersAreCountedForABeep) {
    KeyDecoder decoder(true);
    std::vector<uint16_t> keys;
    decoder.feed("\xE2\x82\xAC\x1B[200~a\r\a b\x1B[201~", keys);
    EXPECT_EQ(decoder.take_rejected(), 2);  // the euro sign, the pasted bell
    EXPECT_EQ(decoder.take_rejected(), 0);
}

}  // namespace
}  // namespace corvane::posix
