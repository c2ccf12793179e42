// The emulated PC itself, where it must behave as a real PC and DOS do: the
// memory arena, file name parsing, the keyboard's arrivals and filtering, the
// teletype and the video modes.
#include "platform/emulated/emulated_pc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/emulated/keys.h"

namespace corvane::emulated {
namespace {

// A machine owns its state: a copy would share it and free it twice.
static_assert(!std::is_copy_constructible_v<EmulatedPc>);
static_assert(!std::is_copy_assignable_v<EmulatedPc>);

// ---- INT 21h function 4Ah.

struct ResizeCase {
    const char* name;
    // Left null when the machine as built is already the starting state the case wants; the loop
    // tests for that before calling it.
    std::function<void(EmulatedPc&)> before;
    // A function rather than a number, because the segment depends on where the PSP lies, which is
    // known once the case's own machine exists.
    std::function<uint16_t(EmulatedPc&)> segment;
    uint16_t paragraphs;
    DosError error;
    // Null also means that the value returned beside the error is not compared, as in the cases
    // that succeed or that fail with another error.
    std::function<uint16_t(EmulatedPc&)> largest;  // BX on error 8
};

uint16_t psp(EmulatedPc& pc) { return pc.psp_segment(); }
// A kilobyte is 64 paragraphs of 16 bytes, so 640 KB ends at segment 640 * 64 = 0xA000. Taking off
// the PSP's segment leaves the largest size the program's block can reach when nothing else stands
// above it.
uint16_t all_memory(EmulatedPc& pc) { return uint16_t(640 * 64 - pc.psp_segment()); }
// Cuts the program's block to 0x100 paragraphs, so that a free block follows it. A failed ASSERT
// here returns from this helper alone: the calling case still runs on, with the failure recorded.
void shrink(EmulatedPc& pc) {
    ASSERT_EQ(pc.resize_block(pc.psp_segment(), 0x100).error, DosError::none);
}
// The segment just past the shrunken block, where the next block's memory control block (MCB)
// lies. It is right only after shrink() has run, since it counts on the size of 0x100 paragraphs.
uint16_t after_program(EmulatedPc& pc) { return uint16_t(pc.psp_segment() + 0x100); }

// Two cases tamper with the MCB above the program. A nonzero owner at offset 1 makes that block
// taken, so growing by a single paragraph, from 0x100 to 0x101, fails and reports the present
// 0x100 as the largest size. A wrong signature at offset 0 breaks the chain, and then even a
// request for the present size is answered with arena_destroyed.
TEST(DosArena, ResizeBlock) {
    const ResizeCase cases[] = {
        {"shrink", nullptr, psp, 0x0100, DosError::none, nullptr},
        {"grow past the top", nullptr, psp, 0xFFFF, DosError::not_enough_memory, all_memory},
        {"grow back into the freed block", shrink, psp, 0x2000, DosError::none, nullptr},
        {"grow past the freed block", shrink, psp, 0xFFFF, DosError::not_enough_memory, all_memory},
        {"owned block above",
         [](EmulatedPc& pc) {
             // Shrinking has to come first: the MCB changed by the next statement exists at that
             // segment only once the block has been cut.
             shrink(pc);
             pc.poke16(after_program(pc), 1, 0x1234);
         },
         psp, 0x0101, DosError::not_enough_memory, [](EmulatedPc&) { return uint16_t(0x100); }},
        {"broken MCB above",
         [](EmulatedPc& pc) {
             shrink(pc);
             pc.poke(after_program(pc), 0, 'X');
         },
         psp, 0x0100, DosError::arena_destroyed, nullptr},
        {"not a block", nullptr, [](EmulatedPc& pc) { return uint16_t(pc.psp_segment() + 5); },
         0x10, DosError::invalid_block, nullptr},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedPc pc{Config{}};
        if (c.before) c.before(pc);
        // The segment is worked out after the preparation and on the same machine, so it fits the
        // arena as it now stands. Every case has a fresh machine, and a spoilt arena cannot reach
        // the next one.
        const DosResult result = pc.resize_block(c.segment(pc), c.paragraphs);
        EXPECT_EQ(result.error, c.error);
        if (c.largest) {
            EXPECT_EQ(result.value, c.largest(pc));
        }
        // A successful resize must give exactly the paragraphs asked for, not a rounded size, and
        // leave the chain of blocks intact. The failing cases skip this, since one of them has
        // broken the chain on purpose.
        if (c.error == DosError::none) {
            EXPECT_EQ(pc.program_block_paragraphs(), c.paragraphs);
            EXPECT_TRUE(pc.arena_consistent());
        }
    }
}

TEST(DosArena, ExecGivesTheChildTheLargestBlockAndFreesIt) {
    Config config;
    // Starts at a value the test does not expect, so that a callback that never ran cannot pass
    // for the expected 0.
    uint16_t free_while_running = 0xFFFF;
    // The callback stands in for the child program and runs while the child's memory is still
    // allocated. That is the one moment at which the free memory during the run can be measured.
    config.exec = [&](EmulatedPc& pc, const ExecRequest&) {
        free_while_running = pc.largest_free_paragraphs();
        return DosError::none;
    };
    EmulatedPc pc{config};
    // A DOS command tail: the count 3, the three characters "/C " and a carriage return the count
    // leaves out. Hence the text expected below has three characters, while the raw bytes recorded
    // are all five.
    const uint8_t tail[] = {3, '/', 'C', ' ', 0x0D};
    const uint8_t fcb[16] = {};
    // The program holds all memory: no room for the interpreter.
    EXPECT_EQ(pc.load_and_execute("C:\\COMMAND.COM", {0, tail, fcb, fcb}),
              DosError::not_enough_memory);
    // A load refused for want of memory must leave no record, or the later check for exactly one
    // entry would count the failed attempt too.
    EXPECT_TRUE(pc.execs().empty());

    ASSERT_EQ(pc.resize_block(pc.psp_segment(), 0x1000).error, DosError::none);
    // Measured after the shrink and before the second load, to show at the end that the child's
    // block was freed and joined up again, with nothing left allocated or split.
    const uint16_t free_before = pc.largest_free_paragraphs();
    EXPECT_EQ(pc.load_and_execute("C:\\COMMAND.COM", {0, tail, fcb, fcb}), DosError::none);
    ASSERT_EQ(pc.execs().size(), 1u);
    EXPECT_EQ(pc.execs()[0].command_tail, "/C ");
    EXPECT_EQ(pc.execs()[0].tail_bytes, std::vector<uint8_t>(tail, tail + 5));
    EXPECT_EQ(pc.execs()[0].program_block_paragraphs, 0x1000);
    // The child was given the largest free block whole, so nothing was left over while it ran.
    EXPECT_EQ(free_while_running, 0);
    EXPECT_EQ(pc.largest_free_paragraphs(), free_before);
    EXPECT_TRUE(pc.arena_consistent());
}

// ---- Critical errors on handles 0 and 1.

struct Recorder final : Handlers {
    // Neither trap is expected in these tests. As the functions may not return, they leave by the
    // exception that ends a program.
    [[noreturn]] void divide_error() override { throw ProgramEnded{}; }
    [[noreturn]] void overflow() override { throw ProgramEnded{}; }
    // Keeps a copy of what it was handed for the test to examine, then gives the answer chosen
    // beforehand: 0 ignores the error and 3 fails the call.
    uint8_t critical_error(const CriticalError& error) override {
        seen.push_back(error);
        return answer;
    }
    uint8_t answer = 0;
    std::vector<CriticalError> seen;
};

TEST(DosHandles, FailingDevicesRaiseCriticalErrors) {
    // The failing device is turned into a disk by clearing one flag. With the same kind of
    // failure, the handler must then see other bits in AH and no character-device bit in the
    // attributes.
    Device disk = Device::failing(0x07);
    disk.character_device = false;
    Device host;
    host.kind = Device::Kind::host;
    host.critical_code = 0x02;
    // A negative count from the host's function is the failure. The critical error it turns into
    // carries the code set above, not the -1.
    host.host_read = [](uint8_t*, uint16_t) { return -1; };
    host.host_write = [](const uint8_t*, uint16_t) { return -1; };
    struct Case {
        const char* name;
        Device device;
        bool write;
        bool program_handler;  // vector 24h leads to the program's handler
        uint8_t answer;
        DosError error;
        // Bit 0 of AH is set for a write and bit 7 for an error not on a disk, so a character
        // device gives 0xB9 when written and 0xB8 when read, and the disk write gives 0x3F. Bits 3
        // to 5 are set in all three values: fail, retry and ignore are allowed.
        uint8_t ah;  // what the handler was handed; 0: not called
    };
    const Case cases[] = {
        {"write, ignored", Device::failing(), true, true, 0, DosError::none, 0xB9},
        {"read, ignored", Device::failing(), false, true, 0, DosError::none, 0xB8},
        {"disk write", disk, true, true, 0, DosError::none, 0x3F},
        {"host read", host, false, true, 0, DosError::none, 0xB8},
        {"answered fail", Device::failing(), true, true, 3, DosError::general_failure, 0xB9},
        {"DOS's own handler", Device::failing(), true, false, 0, DosError::general_failure, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config config;
        config.standard_input = c.device;
        config.standard_output = c.device;
        EmulatedPc pc{config};
        Recorder recorder;
        recorder.answer = c.answer;
        pc.set_handlers(&recorder);
        // Setting the handlers is not enough: a critical error reaches them only through vector
        // 24h. One case leaves the vector alone, so DOS's own handler answers, the call fails and
        // the recorder stays empty.
        if (c.program_handler) pc.set_vector(0x24, pc.handler_entry(Handler::CriticalError));
        uint8_t bytes[4] = {'a', 'b', 'c', 'd'};
        const DosResult result =
            c.write ? pc.write_handle(1, bytes, 4) : pc.read_handle(0, bytes, 4);
        EXPECT_EQ(result.error, c.error);
        // An ignored error counts as a complete transfer: the caller is told that all 4 bytes went
        // through although the device failed. A failed call reports 0.
        EXPECT_EQ(result.value, c.error == DosError::none ? 4 : 0);
        ASSERT_EQ(recorder.seen.size(), c.ah != 0 ? 1u : 0u);
        if (c.ah != 0) {
            EXPECT_EQ(recorder.seen[0].ah, c.ah);
            EXPECT_EQ(recorder.seen[0].code, c.device.critical_code);
            // Bit 15 of the attribute word tells a character device from a disk; the other bits
            // are masked off and not compared.
            EXPECT_EQ(recorder.seen[0].device_attributes & 0x8000,
                      c.device.character_device ? 0x8000 : 0);
        }
        // The extended error is the critical code plus 0x13, so code 2 gives 0x15 and code 7 gives
        // 0x1A. It is set whichever handler answered and whatever the answer was.
        EXPECT_EQ(pc.extended_error(), 0x13 + c.device.critical_code);
    }
}

// ---- INT 21h function 29h.

TEST(DosFcbParse, ParsesAsDos) {
    struct Case {
        const char* text;
        // Bit 0 skips leading separators. Bits 1, 2 and 3 keep the drive, the name and the
        // extension already in the FCB when the text gives none; with a bit clear, the missing
        // part is set to 0 or to blanks.
        uint8_t options;
        // 0 means a plain name, 1 that wildcards were found, and 0xFF that the drive is not valid.
        // Even with 0xFF the drive number is stored, 17 for Q.
        uint8_t result;
        uint8_t drive;
        const char* name;  // 8 + 3
        int consumed;
    };
    // Parts too long are cut but still read to their end: "LONGERNAME.TEXT/x" gives LONGERNA and
    // TEX, and consumes 10 + 1 + 4 = 15 characters, stopping at the slash. A star fills the rest
    // of its field with question marks, so "x*" becomes X and seven of them.
    const Case cases[] = {
        {"RIDAZID -warp 1", 0x01, 0x00, 0, "RIDAZID    ", 7},
        {" -warp 1", 0x00, 0x00, 0, "-WARP      ", 6},
        {" A:FOO.BAR", 0x01, 0x00, 1, "FOO     BAR", 10},
        {"x*.c", 0x01, 0x01, 0, "X???????C  ", 4},
        {"Q:", 0x01, 0xFF, 17, "           ", 2},
        {"", 0x01, 0x00, 0, "           ", 0},
        {" ;  ab", 0x01, 0x00, 0, "AB         ", 6},
        {"LONGERNAME.TEXT/x", 0x00, 0x00, 0, "LONGERNATEX", 15},
        {".C", 0x06, 0x00, 5, "KEPTNAMEC  ", 2},  // drive and name kept, extension given
        {"  ", 0x0E, 0x00, 5, "KEPTNAMEEXT", 2},  // all kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EmulatedPc pc{Config{}};
        uint8_t fcb[16];
        // The FCB starts with a recognisable drive, name and extension, so a part that was kept
        // can be told from one that was blanked.
        fcb[0] = 5;
        std::memcpy(fcb + 1, "KEPTNAMEEXT", 11);
        // Filled with a nonzero pattern, so that the last check proves the parser cleared these
        // four bytes itself.
        std::memset(fcb + 12, 0xAA, 4);
        const auto* text = reinterpret_cast<const uint8_t*>(c.text);
        // The parser moves this pointer past what it has read; its distance from the start of the
        // text is the count compared below.
        const uint8_t* at = text;
        EXPECT_EQ(pc.parse_file_name(c.options, at, fcb), c.result);
        EXPECT_EQ(fcb[0], c.drive);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(fcb + 1), 11), c.name);
        EXPECT_EQ(at - text, c.consumed);
        EXPECT_EQ(fcb[12] | fcb[13] | fcb[14] | fcb[15], 0);
    }
}

// ---- INT 16h.

TEST(KeyboardBios, ChunksArriveOnlyAfterTheKeyboardWasSeenEmpty) {
    Config config;
    // Three chunks of one key, so each arrival can be watched by itself.
    config.keys = {{keys::of_char('a')}, {keys::of_char('b')}, {keys::of_char('c')}};
    EmulatedPc pc{config};
    uint16_t key = 0;
    // 'a' is there from the start, and stays until read.
    ASSERT_TRUE(pc.keystroke_waiting(key));
    EXPECT_EQ(key & 0xFF, 'a');
    // Checking again must find the same key: a check looks at the key without taking it, and only
    // the read removes it.
    ASSERT_TRUE(pc.keystroke_waiting(key));
    EXPECT_EQ(pc.read_keystroke() & 0xFF, 'a');
    // Empty: the first check says so; the next one finds 'b'.
    EXPECT_FALSE(pc.keystroke_waiting(key));
    // Keys that have not yet arrived count as left, so both 'b' and 'c' are included although the
    // keyboard has just been reported empty.
    EXPECT_EQ(pc.keys_left(), 2);
    ASSERT_TRUE(pc.keystroke_waiting(key));
    EXPECT_EQ(key & 0xFF, 'b');
    EXPECT_EQ(pc.read_keystroke() & 0xFF, 'b');
    // A read on an empty keyboard waits: 'c' comes at once.
    EXPECT_EQ(pc.read_enhanced_keystroke() & 0xFF, 'c');
    EXPECT_EQ(pc.keys_left(), 0);
    // Nothing more can come: one "none", then the run ends.
    EXPECT_FALSE(pc.enhanced_keystroke_waiting(key));
    // Caught by hand rather than with EXPECT_THROW, because the kind of ending has to be examined
    // and not just the fact that something was thrown.
    try {
        pc.enhanced_keystroke_waiting(key);
        FAIL() << "no ending";
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.ending.kind, Ending::Kind::keys_exhausted);
    }
}

TEST(KeyboardBios, KeySourceAfterTheChunks) {
    Config config;
    int asked = 0;
    // The source's result says whether more keys may come. True with no key added means none yet;
    // false means the keys are over, which ends the program once it needs another.
    config.key_source = [&](std::vector<uint16_t>& keys, bool wait) {
        ++asked;
        if (asked == 1) return true;  // nothing yet
        if (asked == 2) {
            // The second request comes from a blocking read, which must tell the source to wait
            // for a key.
            EXPECT_TRUE(wait);
            keys.push_back(keys::enter);
        }
        return asked <= 2;
    };
    EmulatedPc pc{config};
    uint16_t key = 0;
    EXPECT_FALSE(pc.keystroke_waiting(key));  // seen empty; the source is not asked yet
    EXPECT_FALSE(pc.keystroke_waiting(key));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pc.read_keystroke(), keys::enter);
    // The third request returns false, so the read cannot be satisfied and the program ends
    // instead of waiting for ever.
    EXPECT_THROW(pc.read_keystroke(), ProgramEnded);
}

// A program that checks for a key again with nothing done since its last
// check does nothing but wait: the key source is waited on rather than asked
// for what is there, so that the host sleeps. Anything the program changes
// in between makes the next check a look again.
TEST(KeyboardBios, ACheckWithNothingChangedSinceTheLastOneWaits) {
    struct Case {
        const char* between;
        std::function<void(EmulatedPc&)> act;
        bool waits;
    };
    const Case cases[] = {
        {"nothing", [](EmulatedPc&) {}, true},
        {"a read of the mode", [](EmulatedPc& pc) { pc.get_video_mode(); }, true},
        {"a cell written", [](EmulatedPc& pc) { pc.write_char_attribute(0, 'a', 0x07, 1); }, false},
        {"the cursor moved", [](EmulatedPc& pc) { pc.set_cursor_position(0, 1, 1); }, false},
        {"the cursor shaped", [](EmulatedPc& pc) { pc.set_cursor_shape(0x0607); }, false},
        {"a character out", [](EmulatedPc& pc) { pc.direct_console_output('a'); }, false},
        {"a byte poked", [](EmulatedPc& pc) { pc.poke(0xB800, 0, 'a'); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.between);
        Config config;
        std::vector<bool> waits;
        // Adds no key and returns true, so the checks keep finding nothing without ending the run.
        // Its one effect is to note how it was asked.
        config.key_source = [&](std::vector<uint16_t>&, bool wait) {
            waits.push_back(wait);
            return true;
        };
        EmulatedPc pc{config};
        uint16_t key = 0;
        EXPECT_FALSE(pc.keystroke_waiting(key));  // seen empty: the source is not asked
        c.act(pc);
        EXPECT_FALSE(pc.keystroke_waiting(key));
        EXPECT_FALSE(pc.enhanced_keystroke_waiting(key));  // and again, nothing done since
        // Two requests are expected. The first depends on what was done in between; the second
        // always waits, since the check before it changed nothing itself.
        EXPECT_EQ(waits, (std::vector<bool>{c.waits, true}));
    }
}

TEST(KeyboardBios, StandardFunctionsSeeWhatAnOldKeyboardGives) {
    struct Case {
        uint16_t stored;
        int standard;  // -1: skipped by functions 00h and 01h
    };
    const Case cases[] = {
        {keys::of_char('x'), keys::of_char('x')},
        {keys::ctrl_break, 0x0000},
        {keys::grey_left, 0x4B00},  // E0h character becomes 00h
        {0xE00D, 0x1C0D},           // keypad Enter
        {0xE02F, 0x352F},           // keypad /
        {keys::f11, -1},
        {keys::ctrl_up, -1},
        {keys::alt_escape, -1},
        {0x1C00, -1},  // Alt+Enter
        {keys::f10, keys::f10},
        {0x00E0, 0x00E0},  // the character E0h typed with Alt and the keypad
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Config config;
        // Enter follows the key under test in the same chunk. If the standard functions skip that
        // key, they must come to Enter at once instead of reporting an empty keyboard.
        config.keys = {{c.stored, keys::enter}};
        // Two machines, because a read takes the key away and the standard functions also discard
        // keys they cannot show; the enhanced ones need an untouched buffer.
        EmulatedPc standard{config};
        EmulatedPc enhanced{config};
        uint16_t key = 0;
        ASSERT_TRUE(standard.keystroke_waiting(key));
        // Ctrl+Break is delivered as the value 0, so whether a key is there is told by the
        // returned bool and never by the key itself.
        EXPECT_EQ(key, c.standard < 0 ? keys::enter : uint16_t(c.standard));
        EXPECT_EQ(standard.read_keystroke(), key);
        ASSERT_TRUE(enhanced.enhanced_keystroke_waiting(key));
        EXPECT_EQ(key, c.stored);
        EXPECT_EQ(enhanced.read_enhanced_keystroke(), c.stored);
    }
}

// ---- INT 10h.

TEST(VideoBios, TeletypeScrollsTheWholeScreenOnTheLastRow) {
    Config config;
    config.screen = {"first row", "second row"};
    config.screen.resize(25, "");
    config.screen[24] = "last row";
    config.cursor_row = 24;
    // Two columns from the right edge: 'a' goes to column 78 and 'b' to 79, and the wrap from the
    // last row forces the scroll.
    config.cursor_column = 78;
    EmulatedPc pc{config};
    pc.poke(0xB800, 24 * 160 + 1, 0x1E);  // the cell the wrap leaves the cursor on
    pc.teletype("ab");                    // 'b' lands in the last column, and the line wraps
    EXPECT_EQ(pc.row_text(0).substr(0, 10), "second row");
    EXPECT_EQ(pc.row_text(23).substr(0, 8), "last row");
    EXPECT_EQ(pc.row_text(23).substr(78), "ab");
    EXPECT_EQ(pc.row_text(24), std::string(80, ' '));
    std::string filled;
    for (int i = 0; i < 80; ++i) filled += "1E";
    EXPECT_EQ(pc.attribute_row(24), filled);  // the new row took the cursor cell's attribute
    EXPECT_EQ(pc.cursor_row(), 24);
    EXPECT_EQ(pc.cursor_column(), 0);

    pc.move_cursor(24, 4);
    pc.poke(0xB800, 24 * 160 + 1, 0x4F);
    // Traced: 'x' is written at column 4, the return goes to column 0, and the line feed scrolls
    // with the attribute of the cell there, the 0x4F just poked. The bell beeps without moving the
    // cursor, and the backspace at column 0 stays put.
    pc.teletype("x\r\n\x07\b");
    EXPECT_EQ(pc.row_text(23).substr(0, 5), "    x");
    EXPECT_EQ(pc.attribute_at(23, 4), 0x1E);               // the written cell kept its attribute
    EXPECT_EQ(pc.attribute_row(24).substr(0, 4), "4F4F");  // the new row took the cursor cell's
    EXPECT_EQ(pc.row_text(0).substr(0, 5), "     ");       // "second row" scrolled away too
    EXPECT_EQ(pc.beeps(), 1);
    EXPECT_EQ(pc.cursor_row(), 24);
    EXPECT_EQ(pc.cursor_column(), 0);
}

TEST(VideoBios, ModeSetClearsAndHomes) {
    Config config;
    config.screen = {"text found"};
    // The text and the cursor start on page 1, so that the mode set has to change the page as well
    // as clear the screen.
    config.page = 1;
    config.cursor_row = 10;
    config.cursor_shape = 0x2000;
    EmulatedPc pc{config};
    EXPECT_EQ(pc.active_page(), 1);
    EXPECT_EQ(pc.row_text(0).substr(0, 10), "text found");
    pc.set_video_mode(3);
    EXPECT_EQ(pc.active_page(), 0);
    EXPECT_EQ(pc.row_text(0), std::string(80, ' '));
    EXPECT_EQ(pc.cursor_row(), 0);
    EXPECT_EQ(pc.cursor_shape(), 0x0607);
    EXPECT_EQ(pc.read_cursor(1).row, 0);
    // Page 1 is shown again to prove that the mode set cleared it too, not just page 0. The word
    // at 40h:4Eh, the offset of the page shown, becomes 0x1000, one page of 80 by 25 cells.
    pc.select_page(1);
    EXPECT_EQ(pc.row_text(0), std::string(80, ' '));
    EXPECT_EQ(pc.peek16(0x40, 0x4E), 0x1000);
}

TEST(VideoBios, RowsAfterAModeSetAndTheFont) {
    struct Case {
        AdapterKind adapter;
        uint8_t mode;
        // 0, 1 and 2 stand for 200, 350 and 400 lines. With characters 8 lines high, 350 gives 43
        // rows (the remainder is dropped) and 400 gives 50.
        int scan_lines;  // -1: not selected
        bool font;
        int rows;
        // The text sizes are rows * columns * 2 bytes, rounded up to a multiple of 0x100: 43 * 160
        // = 6880 = 0x1AE0 becomes 0x1B00, and 50 rows of 40 columns take 4000 bytes and become
        // 0x1000.
        uint16_t page_size;
    };
    const Case cases[] = {
        {AdapterKind::vga, 3, -1, false, 25, 0x1000},
        {AdapterKind::vga, 3, -1, true, 50, 0x2000},
        {AdapterKind::vga, 3, 1, true, 43, 0x1B00},
        {AdapterKind::vga, 1, 2, true, 50, 0x1000},
        {AdapterKind::vga, 7, -1, true, 50, 0x2000},
        {AdapterKind::ega_enhanced, 3, 2, true, 43, 0x1B00},  // EGA has no scan-line choice
        {AdapterKind::ega_colour, 3, -1, true, 25, 0x1000},   // 200 lines give 25 rows
        {AdapterKind::ega_monochrome, 7, -1, true, 43, 0x1B00},
        {AdapterKind::cga, 3, -1, true, 25, 0x1000},
        {AdapterKind::vga, 0x12, -1, false, 30, 0xA000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.adapter) << " mode " << int(c.mode));
        Config config;
        config.adapter = c.adapter;
        config.video_mode = c.mode == 7 ? 7 : 3;
        if (c.adapter == AdapterKind::ega_monochrome) config.video_mode = 7;
        EmulatedPc pc{config};
        // The order matters: the choice of scan lines takes effect at the next mode set, and the
        // mode set loads the mode's own font, so the 8x8 font has to come last.
        if (c.scan_lines >= 0) pc.select_scan_lines(uint8_t(c.scan_lines));
        pc.set_video_mode(c.mode);
        if (c.font) pc.load_8x8_font();
        EXPECT_EQ(pc.current_mode(), c.mode);
        EXPECT_EQ(pc.rows(), c.rows);
        EXPECT_EQ(pc.peek16(0x40, 0x4C), c.page_size);
        if (c.adapter != AdapterKind::cga) {
            EXPECT_EQ(pc.font_rows_minus_one(), c.rows - 1);
        }
    }
}

// Every way the program writes the screen is noted, as cells of the active
// page (row * 80 + column), whether or not a cell changes; nothing is noted
// for the screen found, for other pages, or for a scroll the display followed.
TEST(VideoBios, WrittenCellsAreNotedHoweverTheyAreWritten) {
    const auto range = [](int first, int count) {
        std::vector<int> cells;
        for (int cell = first; cell < first + count; ++cell) cells.push_back(cell);
        return cells;
    };
    struct Case {
        const char* what;
        std::function<void(EmulatedPc&)> write;
        // In rising order, each cell once. The scroll case shows the clipping: column 200 is cut
        // to 79, so rows 1 and 2 give 80 + 78 = 158, 159, 238 and 239.
        std::vector<int> cells;
        bool followed = false;  // the display scrolls itself
    };
    // clang-format off
    const Case cases[] = {
        {"nothing", [](EmulatedPc&) {}, {}},
        {"memory written directly, a cell as it was",
         [](EmulatedPc& pc) {
             // The first pair repeats what cell 81 already holds and is noted all the same. The
             // poke after it touches only the attribute of cell 5, which is enough to note that
             // cell.
             const uint8_t cells[4] = {' ', 0x07, 'x', 0x1E};
             pc.copy_to_far(0xB800, 2 * 81, cells, 4);
             pc.poke(0xB800, 2 * 5 + 1, 0x07);
         },
         {5, 81, 82}},
        {"memory written below and above the video window",
         [](EmulatedPc& pc) {
             const uint8_t bytes[4] = {'a', 0x07, 'b', 0x07};
             // B7FF:000E is two bytes below the window, so just the second pair lands in it, on
             // cell 0. The write at BFFF:000E begins in the window's last two bytes, far beyond
             // the active page, and notes nothing.
             pc.copy_to_far(0xB7FF, 0x000E, bytes, 4);
             pc.copy_to_far(0x9000, 0, bytes, 4);
             pc.copy_to_far(0xBFFF, 0x000E, bytes, 4);
             pc.copy_to_far(0xC000, 0, bytes, 4);
         },
         {0}},
        {"memory written from an attribute on, and nothing written",
         [](EmulatedPc& pc) {
             // Starts on the attribute of cell 3 and ends on the character of cell 4: two bytes,
             // but two cells. The copy of length 0 after it must not note cell 9.
             const uint8_t bytes[2] = {0x1E, 'x'};
             pc.copy_to_far(0xB800, 2 * 3 + 1, bytes, 2);
             pc.copy_to_far(0xB800, 2 * 9 + 1, bytes, 0);
         },
         {3, 4}},
        {"the BIOS, a count of cells",
         [](EmulatedPc& pc) {
             pc.set_cursor_position(0, 24, 77);
             pc.write_char_attribute(0, ' ', 0x07, 3);
         },
         range(24 * 80 + 77, 3)},
        {"the teletype: the character, not the controls",
         [](EmulatedPc& pc) { pc.teletype("\r\nab\x07\b"); }, {80, 81}},
        {"a scroll: the window", [](EmulatedPc& pc) { pc.scroll_up(1, 0x07, 1, 78, 2, 200); },
         {158, 159, 238, 239}},
        {"a scroll the display followed",
         [](EmulatedPc& pc) { pc.scroll_up(1, 0x07, 0, 0, 23, 79); }, {}, true},
        {"a mode set: the whole screen", [](EmulatedPc& pc) { pc.set_video_mode(3); },
         range(0, 2000)},
        {"a mode set to 40 columns, then cells written: each once",
         [](EmulatedPc& pc) {
             pc.poke(0xB800, 0, 'x');
             pc.set_video_mode(1);
             pc.poke(0xB800, 2 * 7, 'x');
         },
         range(0, 1000)},
        {"another page written, then shown",
         [](EmulatedPc& pc) {
             // Segment B900h is 0x1000 bytes into the window, the start of page 1. The write alone
             // is not noted; showing the page replaces everything visible, so all 2000 cells are.
             pc.poke(0xB900, 0, 'x');
             pc.select_page(1);
         },
         range(0, 2000)},
        {"another page written, not shown", [](EmulatedPc& pc) { pc.poke(0xB900, 0, 'x'); }, {}},
        {"the page shown selected again", [](EmulatedPc& pc) { pc.select_page(0); }, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Config config;
        config.screen = {"text found"};
        // Returning true says that the display has done the scroll itself, so the scrolled cells
        // need not be noted.
        config.before_scroll = [&c](const ScrollEvent&) { return c.followed; };
        EmulatedPc pc{config};
        c.write(pc);
        // Begins with a false entry, so the comparison also proves that taking the cells replaces
        // the vector's contents instead of adding to them.
        std::vector<int> cells{-1};
        pc.take_written_cells(cells);
        EXPECT_EQ(cells, c.cells);
        pc.take_written_cells(cells);
        EXPECT_TRUE(cells.empty()) << "taken once";
    }
}

}  // namespace
}  // namespace corvane::emulated
