// A whole program on the emulated PC with the input as its world: the machine
// (adapter, screen found, memory, DOS version, what the interpreter does, where
// handles 0 and 1 lead), the command tail, the environment entries, and then
// the keys typed or the bytes of a redirected standard input.
//
// Before every key the program reads, and when it ends, the machine must
// agree with the program: the line no longer than 255 characters, the editing
// position within it, the output position on the screen, the last row holding
// what it held, blanks or the key line and nothing else until a report is
// written through DOS. The run must end
// with a status that the README lists, and an ending must give back the
// vectors, the memory and the Ctrl-Break checking it found.
//
// Layout: two bytes of machine choices, the tail's length and bytes, the
// number of environment entries and each one's length and bytes, the rest keys
// (or standard input). A key byte below 80h is that character's key; 80h to
// BFh a key of the table below; C0h to EFh a raw keystroke word from the next
// two bytes; F0h to FFh types the next 2 to 17 keys at once, ahead of the
// program.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/program.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/keys.h"
#include "system/messages.h"
#include "system/runtime.h"
#include "tests/program_rig.h"

namespace {

using namespace corvane;
using namespace corvane::emulated;

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "program: %s\n", what.c_str());
    std::abort();
}

struct Screen {
    AdapterKind adapter;
    uint8_t mode, rows;
};
// clang-format off
constexpr Screen screens[8] = {
    {AdapterKind::vga, 3, 25},  {AdapterKind::vga, 3, 50},       {AdapterKind::vga, 1, 25},
    {AdapterKind::mda, 7, 25},  {AdapterKind::cga, 3, 25},       {AdapterKind::vga, 0x13, 25},
    {AdapterKind::ega_colour, 3, 43}, {AdapterKind::hercules, 7, 25},
};
// clang-format on

// clang-format off
constexpr uint16_t special_keys[] = {
    keys::enter, keys::escape, keys::backspace, keys::tab, keys::ctrl_c, keys::ctrl_break,
    keys::up, keys::down, keys::left, keys::right, keys::home, keys::end, keys::insert,
    keys::del, keys::page_up, keys::page_down, keys::ctrl_left, keys::ctrl_right,
    keys::ctrl_end, keys::ctrl_home, keys::ctrl_page_down, keys::shift_tab, keys::f1,
    0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, keys::f10, keys::f11,
    keys::f12, keys::alt_x, keys::alt_a, keys::grey_left, keys::ctrl_up, keys::alt_escape,
    0x5400, 0x5E00, 0x6800, 0x0300, 0x1C0A, 0xE00D, 0x00E0, 0x00FF, 0x0080, 0x00FE,
};
// clang-format on
constexpr size_t special_count = sizeof special_keys / sizeof special_keys[0];

// What the input holds, read from the front.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string bytes(size_t count) {
        std::string s;
        while (count-- > 0 && at < size) s.push_back(char(data[at++]));
        return s;
    }
    bool done() const { return at >= size; }
};

std::vector<std::vector<uint16_t>> key_chunks(Reader& in) {
    std::vector<std::vector<uint16_t>> chunks;
    auto one = [&](uint8_t b) -> uint16_t {
        if (b < 0x80) return keys::of_char(b);
        if (b < 0xC0) return special_keys[(b - 0x80) % special_count];
        const uint8_t low = in.byte();
        return uint16_t(in.byte() << 8 | low);
    };
    while (!in.done()) {
        const uint8_t b = in.byte();
        if (b >= 0xF0) {
            std::vector<uint16_t> batch;
            for (int n = (b & 0x0F) + 2; n > 0 && !in.done(); --n) batch.push_back(one(in.byte()));
            chunks.push_back(batch);
        } else {
            chunks.push_back({one(b)});
        }
    }
    return chunks;
}

std::string key_line_text(int columns) {
    std::string row;
    for (int key = 1; key <= columns / 8; ++key) {
        std::string cell = std::to_string(key);
        cell.resize(8, ' ');
        row += cell;
    }
    row.resize(size_t(columns), ' ');
    return row;
}

bool blank(const std::string& row) {
    for (char c : row)
        if (c != ' ' && c != '\0') return false;
    return !row.empty();
}

struct Watch {
    EmulatedPc* pc = nullptr;
    const Runtime* rt = nullptr;  // the program's state while it runs
    std::string found_last_row;   // row R as found, when the screen is taken over as it is
    int checks = 0;

    void check(const char* when) {
        if (rt == nullptr) return;
        ++checks;
        const std::string at = std::string(" (") + when + ")";
        if (rt->input.length > max_line_length) fault("line longer than 255" + at);
        if (rt->input.position > rt->input.length) fault("editing position beyond the line" + at);
        const Console& con = rt->console;
        if (con.row < 1 || con.row > con.rows || con.column < 1 || con.column > con.columns + 1)
            fault("output position " + std::to_string(con.row) + "," + std::to_string(con.column) +
                  " off the screen" + at);
        // A failure or break report is written through DOS, whose console
        // output goes down to the last row like any other program's.
        if (rt->failure.code != 0) return;
        if (!con.in_use || pc->current_mode() != con.mode || pc->rows() != con.rows) return;
        const std::string last = pc->row_text(con.rows - 1);
        const bool kept = !con.set_mode_at_first_use && last == found_last_row;
        if (!kept && !blank(last) && last != key_line_text(con.columns))
            fault("the last row holds [" + last + "]" + at);
    }
};

// The run's watch. The machine takes a plain function as the program's entry,
// so the entry finds the watch here.
Watch* watching = nullptr;

// The program as the machine's entry runs it, with its state made here, where
// the watch can see it.
void watched_program(Pc& pc) {
    Runtime rt(pc);
    watching->rt = &rt;
    run_program(rt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const uint8_t machine = in.byte();
    const uint8_t system = in.byte();

    Config config;
    const Screen& screen = screens[machine & 7];
    config.adapter = screen.adapter;
    config.video_mode = screen.mode;
    config.rows = screen.rows;
    config.enhanced_keyboard = (machine & 0x08) != 0;
    config.keep_tail_unterminated = (machine & 0x10) != 0;
    const bool last_row = (machine & 0x20) != 0;
    config.cursor_row = uint8_t(last_row ? screen.rows - 1 : 3);
    config.screen.assign(size_t(screen.rows), "C:\\>");
    const bool redirected_input = (machine & 0x40) != 0;
    switch (machine >> 7 | (system & 1) << 1) {
        case 1:
            config.standard_output = Device::file();
            break;
        case 2:
            config.standard_output = Device::failing(uint8_t(0x0A + (system >> 1 & 1) * 2));
            break;
        case 3:
            config.standard_output = Device::nul();
            break;
        default:
            break;
    }
    constexpr uint16_t memories[4] = {640, 100, 40, 37};
    config.memory_kb = memories[system >> 2 & 3];
    constexpr uint8_t versions[4][2] = {{5, 0}, {3, 30}, {2, 0}, {1, 0}};
    config.dos_major = versions[system >> 4 & 3][0];
    config.dos_minor = versions[system >> 4 & 3][1];
    constexpr DosError exec_errors[4] = {DosError::none, DosError::file_not_found,
                                         DosError::not_enough_memory, DosError::bad_format};
    const DosError exec_error = exec_errors[system >> 6];
    config.exec = [exec_error](EmulatedPc&, const ExecRequest&) { return exec_error; };
    if (exec_error == DosError::none && (system & 2)) config.interpreter_paragraphs = 0x9000;

    config.command_tail = in.bytes(in.byte() % 127);
    config.environment.clear();
    for (int entries = in.byte() % 5; entries > 0; --entries)
        config.environment.push_back(in.bytes(in.byte() % 48));

    std::vector<std::vector<uint16_t>> chunks;
    if (redirected_input)
        config.standard_input = Device::file(in.bytes(size));
    else
        chunks = key_chunks(in);

    Watch watch;
    size_t next = 0;
    config.key_source = [&](std::vector<uint16_t>& keys, bool) {
        watch.check("before a key");
        if (next >= chunks.size()) return false;
        keys = chunks[next++];
        return true;
    };

    const std::vector<FarPtr> vectors = testing::vectors_before(config);
    EmulatedPc pc(config);
    watch.pc = &pc;
    watch.found_last_row = pc.row_text(screen.rows - 1);
    watching = &watch;
    const Ending ending = pc.run(watched_program);
    watch.rt = nullptr;  // gone with the run
    watching = nullptr;
    if (ending.kind == Ending::Kind::keys_exhausted) return 0;  // it waits for a key: fine
    if (ending.kind == Ending::Kind::terminated) {
        const uint8_t s = ending.status;
        if (s != 0 && s != 1 && s != 255 && !find_message(error_message_base + s))
            fault("exit status " + std::to_string(s) + " is no error's");
    }
    if (config.dos_major < 2) return 0;  // DOS 1.x: the program ends before it takes anything
    if (testing::vectors_of(pc) != vectors) fault("the vectors are not given back");
    if (!pc.arena_consistent()) fault("the memory arena is damaged");
    if (!pc.interrupts_enabled()) fault("interrupts left off");
    if (pc.break_checking() != config.break_checking) fault("Ctrl-Break checking not given back");
    if (pc.rows() >= 2 && pc.row_text(pc.rows() - 1) == key_line_text(pc.columns()))
        fault("the key line is left on the screen");
    return 0;
}
