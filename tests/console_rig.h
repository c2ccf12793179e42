// A console on the emulated PC, for the console's tests: a Runtime on a PC
// whose screen is configured, with the screen recorded as start-up does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "console/colours.h"
#include "console/cursor.h"
#include "console/output.h"
#include "console/screen_end.h"
#include "console/screen_setup.h"
#include "platform/emulated/emulated_pc.h"
#include "system/runtime.h"
#include "system/strings.h"

namespace corvane::testing_console {

using emulated::AdapterKind;
using emulated::Config;
using emulated::EmulatedPc;

// The console's tests count rows and columns from 1, as the console's output
// position does; the PC's screen and cursor count from 0, and found_screen
// and hardware_cursor are where the two meet.

// A found screen: adapter, mode, rows and the cursor (row and column from 1).
inline Config found_screen(AdapterKind adapter, uint8_t mode, uint8_t rows = 25, int row = 1,
                           int column = 1) {
    Config config;
    config.adapter = adapter;
    config.video_mode = mode;
    config.rows = rows;
    config.cursor_row = uint8_t(row - 1);
    config.cursor_column = uint8_t(column - 1);
    // The key that ends a failure report's pause, typed once the pause waits.
    config.keys = {{}, {0x1C0D}};
    return config;
}

// Every row of the found screen filled with one character, so that blanks the
// console writes show.
inline Config filled(Config config, char fill = '.', int columns = 80) {
    config.screen.assign(config.rows, std::string(size_t(columns), fill));
    return config;
}

struct Rig {
    explicit Rig(Config config, bool stdout_redirected = false) : pc(std::move(config)), rt(pc) {
        rt.stdout_redirected = stdout_redirected;
        init_string_space(rt, uint16_t(pc.fixed_data_bytes() + 2048), 0xF000);
        record_screen(rt);
    }

    void text(const std::string& s) {
        print_string(rt, literal(s.data(), uint16_t(s.size())), false);
    }
    void line(const std::string& s) {
        print_string(rt, literal(s.data(), uint16_t(s.size())), true);
    }
    std::pair<int, int> position() const { return {rt.console.row, rt.console.column}; }
    // The BIOS's cursor, from 1 like position().
    std::pair<int, int> hardware_cursor() const {
        return {pc.cursor_row() + 1, pc.cursor_column() + 1};
    }

    EmulatedPc pc;
    Runtime rt;
};

// Runs an operation that must fail; gives the exit status it ended with, or
// -1 when it returned or ended otherwise.
template <typename Operation>
int failure_status(Operation operation) {
    try {
        operation();
    } catch (const emulated::ProgramEnded& ended) {
        if (ended.ending.kind != emulated::Ending::Kind::terminated) return -1;
        return ended.ending.status;
    }
    return -1;
}

inline std::string padded(std::string text, int columns = 80) {
    text.resize(size_t(columns), ' ');
    return text;
}

}  // namespace corvane::testing_console
