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
        {"any", "\x1B\x1B[A", {0x011B, 0x4800}},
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
        uint16_t keystroke;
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
    };
    for (const ConsoleKey& k : keys) {
        EXPECT_EQ(hex(decode(k.bytes)), hex({k.keystroke})) << k.key;
    }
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
