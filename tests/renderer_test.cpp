// The renderer's bytes fed to an independent screen model (libvterm), whose
// grid, colours and cursor must then be the PC's screen.
#include "platform/posix/renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>
#include <vector>

#include "platform/posix/cp437.h"

namespace corvane::posix {
namespace {

constexpr uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// ANSI colour index of each PC colour (libvterm numbers 90-97 as 8 to 15).
constexpr int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// A terminal of its own: libvterm's screen, with the cursor's properties.
class Vterm {
public:
    Vterm(int columns, int rows) : columns_(columns) {
        vt_ = vterm_new(rows, columns);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            auto* self = static_cast<Vterm*>(user);
            if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = value->boolean;
            if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape = value->number;
            return 1;
        };
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_reset(screen_, 1);
    }
    ~Vterm() { vterm_free(vt_); }
    Vterm(const Vterm&) = delete;
    Vterm& operator=(const Vterm&) = delete;

    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        return cell;
    }
    char32_t character(int row, int column) const {
        const uint32_t c = cell(row, column).chars[0];
        return c == 0 ? U' ' : char32_t(c);
    }
    std::string text(int row) const {
        std::string line;
        for (int column = 0; column < columns_; ++column) append_utf8(line, character(row, column));
        return line;
    }
    VTermPos cursor() const {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
        return position;
    }

    bool cursor_visible = true;
    int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;

private:
    int columns_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
};

bool colour_is(const VTermColor& colour, int pc, Colours colours) {
    if (colours == Colours::truecolor) {
        if (!VTERM_COLOR_IS_RGB(&colour)) return false;
        const uint32_t rgb =
            uint32_t(colour.rgb.red) << 16 | uint32_t(colour.rgb.green) << 8 | colour.rgb.blue;
        return rgb == vga[pc];
    }
    return VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx == ansi[pc];
}

// A PC screen, the renderer's model of the terminal, and the terminal.
// The most parameters of any SGR in the bytes: some terminals (mlterm)
// ignore one of more than 10.
int most_sgr_parameters(const std::string& bytes) {
    int most = 0;
    for (std::size_t at = bytes.find("\x1B["); at != std::string::npos;
         at = bytes.find("\x1B[", at + 1)) {
        const std::size_t end = bytes.find_first_not_of("0123456789;:", at + 2);
        if (end == std::string::npos || bytes[end] != 'm') continue;
        int count = 1;
        for (std::size_t i = at + 2; i < end; ++i) count += bytes[i] == ';';
        most = count > most ? count : most;
    }
    return most;
}

struct Rig {
    explicit Rig(TerminalStyle s, int columns = 80, int rows = 25) : style(s), vt(columns, rows) {
        model.columns = columns;
        model.rows = rows;
        image = blank_screen(80, 25, 0x07);
        adopt(model, image);
        std::string out;
        render_clear(model, 80, 25, 0x07, style, out);
        feed(out);
        show();
    }
    void write(int row, int column, const std::string& text, uint8_t attribute) {
        for (std::size_t i = 0; i < text.size(); ++i)
            image.write(row, column + int(i), uint16_t(uint8_t(text[i]) | attribute << 8));
    }
    // The PC scrolls: the renderer first shows the screen as it was.
    void scroll(uint8_t top, uint8_t bottom, uint8_t lines, uint8_t attribute) {
        std::string out;
        render(model, image, style, out);
        image.written.clear();
        render_scroll(model, {lines, attribute, top, 0, bottom, 79}, style, out);
        feed(out);
        for (int row = top; row <= bottom; ++row)
            for (int column = 0; column < 80; ++column)
                image.write(row, column,
                            row + lines <= bottom ? image.at(row + lines, column)
                                                  : uint16_t(0x20 | attribute << 8));
    }
    std::string show() {
        std::string out;
        render(model, image, style, out);
        image.written.clear();
        feed(out);
        return out;
    }
    void feed(const std::string& out) {
        EXPECT_LE(most_sgr_parameters(out), 10) << testing::PrintToString(out);
        vt.feed(out);
        bytes += out.size();
    }
    // Every cell, its colours, and the cursor, as the PC holds them.
    void expect_terminal_shows_pc(const std::string& step) const {
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                const uint16_t pc = image.at(row, column);
                const uint8_t code = uint8_t(pc);
                const uint8_t attribute = uint8_t(pc >> 8);
                const VTermScreenCell cell = vt.cell(row, column);
                SCOPED_TRACE(step + " at row " + std::to_string(row + 1) + " column " +
                             std::to_string(column + 1));
                ASSERT_EQ(vt.character(row, column), code == 0 ? U' ' : glyph_of(code));
                ASSERT_TRUE(colour_is(cell.bg, (attribute >> 4) & 7, style.colours));
                if (code != 0x20 && code != 0x00) {
                    ASSERT_TRUE(colour_is(cell.fg, attribute & 0x0F, style.colours));
                    ASSERT_EQ(cell.attrs.blink, (attribute & 0x80) ? 1u : 0u);
                }
            }
        }
        ASSERT_EQ(vt.cursor_visible, image.cursor_visible) << step;
        if (image.cursor_visible) {
            ASSERT_EQ(vt.cursor().row, image.cursor_row) << step;
            ASSERT_EQ(vt.cursor().col, image.cursor_column) << step;
            ASSERT_EQ(vt.cursor_shape, image.cursor_block ? VTERM_PROP_CURSORSHAPE_BLOCK
                                                          : VTERM_PROP_CURSORSHAPE_UNDERLINE)
                << step;
        }
    }

    TerminalStyle style;
    Vterm vt;
    TerminalModel model;
    ScreenImage image;
    std::size_t bytes = 0;
};

// How many control sequences (CSI ... final) with this final byte the bytes hold.
int control_sequences(const std::string& bytes, char final_byte) {
    int count = 0;
    for (std::size_t at = bytes.find("\x1B["); at != std::string::npos;
         at = bytes.find("\x1B[", at)) {
        at += 2;
        while (at < bytes.size() && uint8_t(bytes[at]) >= 0x20 && uint8_t(bytes[at]) <= 0x3F) ++at;
        if (at < bytes.size() && bytes[at] == final_byte) ++count;
    }
    return count;
}

std::string all_codes(int first, int count) {
    std::string codes;
    for (int code = first; code < first + count; ++code) codes += char(code);
    return codes;
}

TEST(Renderer, TheTerminalShowsThePcScreenAfterEveryStep) {
    const TerminalStyle styles[] = {{Colours::ansi16, true}, {Colours::truecolor, true}};
    for (const TerminalStyle& style : styles) {
        SCOPED_TRACE(style.colours == Colours::truecolor ? "truecolor" : "ansi16");
        Rig rig(style);
        rig.expect_terminal_shows_pc("cleared");

        rig.write(0, 0, "Corvane v1.0", 0x0E);
        rig.write(1, 0, "(C) 2026", 0x0B);
        rig.write(3, 0, "doom -WARP 1", 0x0F);
        rig.write(5, 10, "blinking", 0x9C);
        rig.write(6, 0, all_codes(0, 80), 0x1F);
        rig.write(7, 0, all_codes(80, 80), 0x2A);
        rig.write(8, 0, all_codes(160, 80), 0x47);
        rig.write(9, 0, all_codes(240, 16), 0x70);
        rig.show();
        rig.expect_terminal_shows_pc("written");

        // Cells changed here and there on one row, one of them only in colour.
        rig.write(3, 5, "-", 0x0A);
        rig.write(3, 11, "9", 0x0F);
        rig.write(3, 60, "x", 0x07);
        rig.image.cursor_visible = true;
        rig.image.cursor_row = 3;
        rig.image.cursor_column = 12;
        rig.show();
        rig.expect_terminal_shows_pc("changed, cursor shown");

        rig.image.cursor_block = true;
        rig.image.cursor_column = 2;
        rig.show();
        rig.expect_terminal_shows_pc("insert shape");

        // The text view scrolls at its bottom with lines already written.
        rig.write(23, 0, "last row of the view", 0x0C);
        rig.write(24, 0, "the key line", 0x70);
        for (int i = 0; i < 3; ++i) {
            rig.scroll(0, 23, 1, 0x07);
            rig.write(23, 0, "line " + std::to_string(i), 0x0D);
        }
        rig.scroll(0, 23, 2, 0x17);
        rig.image.cursor_visible = false;
        rig.show();
        rig.expect_terminal_shows_pc("scrolled");

        // The view's last row, then the row below the scroll region from its start.
        rig.write(23, 70, "end", 0x0E);
        rig.write(24, 0, "key line again", 0x70);
        rig.show();
        rig.expect_terminal_shows_pc("below the region");

        // Blanks to the end of rows, and a whole view blanked.
        rig.write(2, 40, std::string(40, ' '), 0x30);
        rig.show();
        rig.expect_terminal_shows_pc("blanked to the end");
        rig.scroll(0, 23, 0, 0x07);
        for (int row = 0; row < 24; ++row) rig.write(row, 0, std::string(80, ' '), 0x07);
        rig.show();
        rig.expect_terminal_shows_pc("view cleared");
    }
}

// Many small changes as a program makes them (runs of text in any attribute,
// scrolls of the view, blanked windows, the cursor), drawn now and then.
TEST(Renderer, AnySequenceOfChangesEndsInThePcScreen) {
    for (const TerminalStyle style :
         {TerminalStyle{Colours::ansi16, true}, TerminalStyle{Colours::truecolor, true}}) {
        Rig rig(style);
        std::mt19937 random(4);
        const auto pick = [&](int count) { return int(random() % unsigned(count)); };
        for (int step = 0; step < 400; ++step) {
            switch (pick(9)) {
                case 0:
                    rig.scroll(0, 23, uint8_t(1 + pick(3)), uint8_t(pick(256)));
                    break;
                case 1: {
                    const uint8_t top = uint8_t(pick(24));
                    rig.scroll(top, uint8_t(top + pick(24 - top)), 0, 0x07);
                    for (int row = top; row <= 23; ++row)
                        rig.write(row, 0, std::string(80, ' '), 0x07);
                    break;
                }
                case 3: {
                    const uint8_t top = uint8_t(pick(20));
                    rig.scroll(top, uint8_t(top + 1 + pick(23 - top)), 1, uint8_t(pick(256)));
                    break;
                }
                case 2:
                    rig.image.cursor_visible = pick(2) == 0;
                    rig.image.cursor_block = pick(2) == 0;
                    rig.image.cursor_row = pick(25);
                    rig.image.cursor_column = pick(80);
                    break;
                default: {
                    const int row = pick(25);
                    const int column = pick(80);
                    std::string text;
                    for (int i = pick(80 - column) + 1; i > 0; --i)
                        text += char(pick(4) == 0 ? ' ' : pick(256));
                    rig.write(row, column, text, pick(3) == 0 ? uint8_t(pick(256)) : 0x1E);
                    break;
                }
            }
            if (pick(3) == 0) {
                rig.show();
                rig.expect_terminal_shows_pc("step " + std::to_string(step));
                if (testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

// A cell is drawn when the program wrote it and the terminal is not known to
// show it so; a cell the program did not write is never drawn.
TEST(Renderer, OnlyWrittenCellsAreDrawnAndEachOneUnknownOrDiffering) {
    const TerminalStyle colour{Colours::ansi16, true};
    const TerminalStyle plain{Colours::none, true};
    struct Case {
        bool written, known;
        uint16_t shown, cell;
        const TerminalStyle& style;
        bool drawn;
    };
    const Case cases[] = {
        {false, false, 0x0720, 0x0741, colour, false},  // the terminal's own text stays
        {false, true, 0x0720, 0x0741, colour, false},
        {true, false, 0x0720, 0x0720, colour, true},  // a blank over what may be text
        {true, false, 0x0741, 0x0741, colour, true},
        {true, true, 0x0741, 0x0741, colour, false},  // written as it was
        {true, true, 0x0720, 0x1720, colour, true},   // a blank of another background
        {true, true, 0x0720, 0x1720, plain, false},   // which shows the same without colours
        {true, true, 0x0700, 0x0720, plain, false},
        {true, true, 0x0741, 0x0742, plain, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.written << c.known << std::hex << " " << c.shown << " " << c.cell);
        EXPECT_EQ(needs_drawing(c.written, c.known, c.shown, c.cell, c.style), c.drawn);
    }
}

// A terminal full of the shell's text in its own colours, the PC's screen
// (80x25, 40x25 or 80x50) over a band of it, and a program that writes runs
// of text and blanks (also where a cell stays as it was), scrolls its view
// and blanks windows: wherever it wrote, the terminal ends with exactly the PC's cells;
// everywhere else with the shell's text (or what the program wrote before it
// scrolled above the band), moved only by the scrolls the terminal followed.
TEST(Renderer, WrittenCellsOverAFoundScreenEndAsThePcHasThem) {
    const TerminalStyle style{Colours::ansi16, true};
    struct Terminal {
        int columns, rows, top;
        int screen_columns, screen_rows;  // the PC's
    };
    // clang-format off
    const Terminal terminals[] = {
        {80, 25, 0, 80, 25}, {100, 30, 3, 80, 25}, {120, 40, 15, 80, 25}, {80, 24, -1, 80, 25},
        {60, 30, 2, 40, 25}, {200, 60, 7, 80, 50},
    };
    // clang-format on
    // Where the terminal shows the PC's cell as the PC holds it now.
    constexpr char32_t pc_cell = U'\xFFFFFFFF';
    for (const Terminal& t : terminals) {
        for (unsigned seed = 1; seed <= 25; ++seed) {
            SCOPED_TRACE(std::to_string(t.columns) + "x" + std::to_string(t.rows) + " seed " +
                         std::to_string(seed));
            std::mt19937 random(seed);
            const int columns = t.screen_columns;
            const int rows = t.screen_rows;
            const auto pick = [&](int count) { return int(random() % unsigned(count)); };
            Vterm vt(t.columns, t.rows);
            std::vector<char32_t> expected(std::size_t(t.columns * t.rows), U' ');
            const auto at = [&](int row, int column) {
                return std::size_t(row * t.columns + column);
            };
            for (int row = 0; row < t.rows; ++row) {
                if (pick(3) == 0) continue;
                std::string text;
                for (int i = pick(t.columns + 1); i > 0; --i) text += char(0x21 + pick(94));
                vt.feed("\x1B[" + std::to_string(row + 1) + "H\x1B[" +
                        std::to_string(30 + pick(8)) + ";" + std::to_string(40 + pick(8)) + "m" +
                        text + "\x1B[m");
                for (std::size_t i = 0; i < text.size(); ++i)
                    expected[at(row, int(i))] = char32_t(text[i]);
            }
            TerminalModel model;
            model.columns = t.columns;
            model.rows = t.rows;
            model.top = t.top;
            ScreenImage image = blank_screen(t.screen_columns, t.screen_rows, 0x07);
            adopt(model, image);
            std::string out;
            const auto draw = [&] {
                render(model, image, style, out);
                image.written.clear();
            };
            const auto write = [&](int row, int column, uint16_t cell) {
                image.write(row, column, cell);
                if (t.top + row >= 0) expected[at(t.top + row, column)] = pc_cell;
            };
            for (int step = 0; step < 60; ++step) {
                const int kind = pick(7);
                if (kind == 6) {
                    // A row's text from a column on moved left or right, as
                    // a line's is by a character deleted or inserted.
                    draw();
                    const int row = pick(rows);
                    const int from = pick(columns - 10);
                    const int by = (1 + pick(3)) * (pick(2) ? 1 : -1);
                    std::vector<uint16_t> moved(static_cast<std::size_t>(columns));
                    for (int c = from; c < columns; ++c) {
                        const int source = c - by;
                        moved[std::size_t(c)] = source >= from && source < columns
                                                    ? image.at(row, source)
                                                    : uint16_t((0x21 + pick(94)) | 0x1E << 8);
                    }
                    for (int c = from; c < columns; ++c) write(row, c, moved[std::size_t(c)]);
                } else if (kind <= 2) {
                    // A run of text, blanks among it, sometimes the cells as they are.
                    const int row = pick(rows);
                    const int column = pick(columns);
                    const uint8_t attribute = pick(2) ? uint8_t(pick(256)) : uint8_t(0x07);
                    for (int c = column; c < columns && c < column + 1 + pick(30); ++c) {
                        const int what = pick(4);
                        write(row, c,
                              what == 0   ? image.at(row, c)
                              : what == 1 ? uint16_t(0x20 | attribute << 8)
                                          : uint16_t((0x21 + pick(94)) | attribute << 8));
                    }
                } else if (kind == 3 || kind == 4) {
                    // The view scrolls (a window of the whole width), or a narrower one.
                    const uint8_t lines = uint8_t(1 + pick(3));
                    const uint8_t attribute = uint8_t(pick(256));
                    const uint8_t left = kind == 3 ? 0 : uint8_t(1 + pick(columns / 2));
                    draw();
                    const bool followed = render_scroll(
                        model, {lines, attribute, 0, left, uint8_t(rows - 2), uint8_t(columns - 1)},
                        style, out);
                    if (followed) {
                        // Everything above the view's last row moves up with it.
                        const int bottom = t.top + rows - 2;
                        for (int row = 0; row <= bottom; ++row) {
                            for (int column = 0; column < t.columns; ++column) {
                                const int from = row + lines;
                                char32_t shows = U' ';
                                if (from <= bottom) {
                                    shows = expected[at(from, column)];
                                    if (shows == pc_cell && row < t.top)
                                        shows = glyph_of(uint8_t(image.at(from - t.top, column)));
                                } else if (column < columns) {
                                    shows = pc_cell;
                                }
                                expected[at(row, column)] = shows;
                            }
                        }
                    }
                    for (int row = 0; row <= rows - 2; ++row) {
                        for (int column = left; column < columns; ++column) {
                            const uint16_t cell = row + lines <= rows - 2
                                                      ? image.at(row + lines, column)
                                                      : uint16_t(0x20 | attribute << 8);
                            if (followed)
                                image.cells[std::size_t(row * columns + column)] = cell;
                            else
                                write(row, column, cell);
                        }
                    }
                } else {
                    // A window blanked.
                    const int top = pick(rows);
                    const int left = pick(columns);
                    for (int row = top; row < rows && row < top + 1 + pick(5); ++row)
                        for (int column = left; column < columns; ++column)
                            write(row, column, 0x1720);
                }
                if (pick(3) == 0) draw();
            }
            draw();
            vt.feed(out);
            for (int row = 0; row < t.rows; ++row) {
                for (int column = 0; column < t.columns; ++column) {
                    SCOPED_TRACE("row " + std::to_string(row + 1) + " column " +
                                 std::to_string(column + 1));
                    const char32_t shows = expected[at(row, column)];
                    if (shows != pc_cell) {
                        ASSERT_EQ(vt.character(row, column), shows) << "left alone";
                        continue;
                    }
                    const uint16_t pc = image.at(row - t.top, column);
                    const VTermScreenCell cell = vt.cell(row, column);
                    ASSERT_EQ(vt.character(row, column), glyph_of(uint8_t(pc)));
                    ASSERT_TRUE(colour_is(cell.bg, (pc >> 12) & 7, style.colours))
                        << "its background";
                    if (uint8_t(pc) != 0x20) {
                        ASSERT_TRUE(colour_is(cell.fg, (pc >> 8) & 0x0F, style.colours));
                    }
                }
            }
        }
    }
}

TEST(Renderer, RowsOutsideTheScrolledViewKeepWhatTheTerminalShowed) {
    const TerminalStyle style{Colours::ansi16, true};
    Vterm vt(80, 25);
    vt.feed("\x1B[3;1Hearlier output\x1B[25;1Huser@host:~$ corvane");
    TerminalModel model;
    ScreenImage image = blank_screen(80, 25, 0x07);
    adopt(model, image);

    std::string out;
    // The program writes on row 24 and its view (rows 1 to 24) scrolls twice.
    image.write(23, 0, uint16_t('A' | 0x0E << 8));
    render(model, image, style, out);
    render_scroll(model, {2, 0x07, 0, 0, 23, 79}, style, out);
    vt.feed(out);

    EXPECT_EQ(vt.text(24).substr(0, 20), "user@host:~$ corvane");
    EXPECT_EQ(vt.text(0).substr(0, 14), "earlier output");
    EXPECT_EQ(vt.text(21)[0], 'A');
    EXPECT_EQ(vt.text(23)[0], ' ');
}

TEST(Renderer, TheTerminalHandedBackHasNoRegionDefaultColoursAndItsCursor) {
    const TerminalStyle style{Colours::ansi16, true};
    Rig rig(style);
    rig.write(23, 0, "in the view", 0x1E);
    rig.scroll(0, 23, 1, 0x07);  // a scroll region is set
    rig.image.cursor_visible = false;
    rig.image.cursor_block = true;
    rig.show();
    rig.image.cursor_row = 22;
    rig.image.cursor_column = 4;
    std::string out;
    render_release(rig.model, rig.image, style, out);
    rig.vt.feed(out);
    EXPECT_TRUE(rig.vt.cursor_visible);
    EXPECT_EQ(rig.vt.cursor().row, 22);
    EXPECT_EQ(rig.vt.cursor().col, 4);
    // What the command writes is in the terminal's own colours, and a line
    // feed on the last row scrolls the whole screen, row 25 included.
    rig.vt.feed("\x1B[25;1Hbottom\n");
    const VTermScreenCell written = rig.vt.cell(23, 0);
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&written.fg));
    EXPECT_EQ(rig.vt.text(23).substr(0, 6), "bottom");
    EXPECT_EQ(rig.vt.text(21).substr(0, 11), "in the view");
}

// The Linux console ignores DECSCUSR; its own sequence shapes the cursor,
// and the release gives it the console's shape back.
TEST(Renderer, TheLinuxConsoleCursorIsShapedItsOwnWay) {
    TerminalStyle style{Colours::ansi16, true};
    style.console_cursor = true;
    Rig rig(style);
    struct Step {
        bool visible;
        bool block;
        const char* expected;  // the shape's bytes in what is written
    };
    const Step steps[] = {
        {true, false, "\x1B[?2c"},  // overwrite mode: underline
        {true, true, "\x1B[?4c"},   // insert mode: the lower half
        {true, true, ""},           // unchanged: nothing
        {false, true, ""},
    };
    for (const Step& step : steps) {
        rig.image.cursor_visible = step.visible;
        rig.image.cursor_block = step.block;
        const std::string out = rig.show();
        SCOPED_TRACE(step.expected);
        EXPECT_EQ(out.find(" q"), std::string::npos);
        if (*step.expected) {
            EXPECT_NE(out.find(step.expected), std::string::npos);
        }
        EXPECT_EQ(control_sequences(out, 'c'), *step.expected ? 1 : 0);
    }
    std::string out;
    render_release(rig.model, rig.image, style, out);
    EXPECT_NE(out.find("\x1B[?0c"), std::string::npos);
    EXPECT_EQ(out.find(" q"), std::string::npos);
}

TEST(Renderer, WritesOnlyWhatChanged) {
    const TerminalStyle style{Colours::ansi16, true};
    Rig rig(style);
    rig.write(0, 0, "Would you like to run DOOM?", 0x0A);
    const std::string first = rig.show();
    EXPECT_EQ(rig.show(), "") << "nothing changed, nothing written";

    // One colour, one SGR; the text itself once.
    EXPECT_EQ(control_sequences(first, 'm'), 1) << first;
    EXPECT_NE(first.find("Would you like to run DOOM?"), std::string::npos);

    // A cell changed far along the row costs a cursor movement and the cell.
    rig.write(0, 70, "y", 0x0A);
    EXPECT_EQ(rig.show(), "\x1B[71Gy");
}

// From a cursor the renderer knows, each change takes the shortest way there;
// what the bytes draw is still the PC's screen.
TEST(Renderer, TheCursorTakesTheShortestWay) {
    const TerminalStyle style{Colours::ansi16, true};
    struct Case {
        const char* what;
        int row, column;  // the cursor, after an "x" written just before it
        int to_row, to_column;
        const char* bytes;  // what the renderer writes for a "y" there
    };
    const Case cases[] = {
        {"the next row's start", 3, 10, 4, 0, "\r\ny"},
        {"two rows down", 3, 10, 5, 0, "\r\n\ny"},
        {"back along the row", 3, 10, 3, 8, "\b\by"},
        {"far back along the row", 3, 60, 3, 5, "\x1B[6Gy"},
        {"one row up", 3, 10, 2, 10, "\x1BMy"},
        {"down in the column", 3, 10, 12, 10, "\x1B[9By"},
        {"a short gap written again", 3, 10, 3, 13, "   y"},
        {"a long gap skipped", 3, 10, 3, 19, "\x1B[9Cy"},
        {"another row and column", 3, 10, 12, 40, "\x1B[13;41Hy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(style);
        rig.write(c.row, c.column - 1, "x", 0x07);
        rig.show();
        rig.write(c.to_row, c.to_column, "y", 0x07);
        std::string out;
        render(rig.model, rig.image, style, out, false);
        rig.feed(out);
        EXPECT_EQ(out, c.bytes);
        rig.expect_terminal_shows_pc(c.what);
    }
}

// The pen from one attribute to another: the changes alone, or a reset (an
// empty first parameter) and all of it, whichever is shorter; in 24 bits a
// foreground and a background together are two SGRs, none of more than 10
// parameters.
TEST(Renderer, SgrNamesTheShorterOfTheChangesAndAReset) {
    const TerminalStyle ansi16{Colours::ansi16, true};
    const TerminalStyle truecolor{Colours::truecolor, true};
    struct Case {
        const TerminalStyle& style;
        uint8_t from, to;
        const char* bytes;
    };
    // clang-format off
    const Case cases[] = {
        {ansi16, 0x0E, 0x0B, "\x1B[96my"},      // the foreground alone
        {ansi16, 0x0E, 0x1E, "\x1B[44my"},      // the background alone
        {ansi16, 0x8E, 0x0E, "\x1B[25my"},      // blinking no more
        {ansi16, 0x8E, 0x17, "\x1B[;37;44my"},  // all of it after a reset is shorter
        {ansi16, 0x07, 0x8C, "\x1B[91;5my"},
        {truecolor, 0x0E, 0x0B, "\x1B[38;2;85;255;255my"},
        {truecolor, 0x0E, 0x1B, "\x1B[38;2;85;255;255;48;2;0;0;170my"},  // 10: one
        {truecolor, 0x8E, 0x17, "\x1B[;38;2;170;170;170m\x1B[48;2;0;0;170my"},
        {truecolor, 0x07, 0x9C, "\x1B[38;2;255;85;85m\x1B[48;2;0;0;170;5my"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Rig rig(c.style);
        rig.write(0, 0, "x", c.from);
        rig.show();
        rig.write(0, 1, "y", c.to);
        EXPECT_EQ(rig.show(), c.bytes);
        rig.expect_terminal_shows_pc("after the change");
    }
}

// What the terminal showed before the program ran is kept where the PC did
// not write: no blanks are erased over it, and a cursor reported at the end
// of a row (where the terminal may wait to wrap) is not moved on from.
TEST(Renderer, WhatTheTerminalShowedIsNotWrittenOver) {
    const TerminalStyle style{Colours::ansi16, true};
    Vterm vt(80, 25);
    vt.feed("\x1B[3;41Hshell text\x1B[25;1H" + std::string(80, '$'));
    TerminalModel model;
    ScreenImage image = blank_screen(80, 25, 0x07);
    image.cursor_row = 24;
    image.cursor_column = 79;
    adopt(model, image, true);

    // The PC writes on row 3, then blanks what it wrote.
    std::string out;
    for (int column = 20; column < 30; ++column) image.write(2, column, uint16_t('0' | 0x1E << 8));
    image.write(24, 79, uint16_t('Q' | 0x0E << 8));
    render(model, image, style, out, false);
    image.written.clear();
    for (int column = 20; column < 30; ++column) image.write(2, column, uint16_t(' ' | 0x07 << 8));
    render(model, image, style, out, false);
    vt.feed(out);

    EXPECT_EQ(vt.text(2).substr(20, 30), std::string(20, ' ') + "shell text");
    EXPECT_EQ(vt.text(24), std::string(79, '$') + "Q") << "no wrap, no scroll";
    EXPECT_EQ(out.find("\x1B[K"), std::string::npos) << testing::PrintToString(out);
}

// Where the terminal's cursor is known at the start, the first text needs no
// movement.
TEST(Renderer, AKnownCursorIsWrittenAtWithoutAMove) {
    const TerminalStyle style{Colours::none, true};
    TerminalModel model;
    ScreenImage image = blank_screen(80, 25, 0x07);
    image.cursor_row = 24;
    image.cursor_column = 0;
    adopt(model, image, true);
    image.write(24, 0, uint16_t('C' | 0x07 << 8));
    std::string out;
    render(model, image, style, out, false);
    EXPECT_EQ(out, "C");
    image.written.clear();
    adopt(model, image, false);
    image.write(24, 1, uint16_t('v' | 0x07 << 8));
    out.clear();
    render(model, image, style, out, false);
    EXPECT_EQ(out, "\x1B[25;2Hv");
}

TEST(Renderer, WithoutUtf8ControlCodesShowAsQuestionMarksAndHighCodesAsBytes) {
    const TerminalStyle style{Colours::none, false};
    TerminalModel model;
    ScreenImage image = blank_screen(80, 25, 0x07);
    adopt(model, image);
    const std::string codes("\x00\x01\x1B\x7F\x82\xFF", 6);
    for (std::size_t i = 0; i < codes.size(); ++i)
        image.write(0, int(i), uint16_t(uint8_t(codes[i]) | 0x1E << 8));
    std::string out;
    render(model, image, style, out);
    EXPECT_EQ(out, "\x1B[?25l\x1B[H ???\x82\xFF");  // and no SGR at all
}

// Text moved along its rows as the line input moves it (a character deleted
// or inserted at column 20 of a line of 50 or 250 characters, the tail
// carried on across rows) is moved with DCH or ICH, and only the cells that
// come in are drawn.
TEST(Renderer, TextMovedAlongItsRowsIsMovedNotDrawnAgain) {
    const TerminalStyle style{Colours::ansi16, true};
    struct Case {
        const char* what;
        int length;   // the line's characters, from row 14, column 1
        bool insert;  // a character inserted at column 20; else the one there deleted
        std::size_t most_bytes;
        const char* moves;  // the sequences the bytes hold
    };
    const Case cases[] = {
        {"Del on a line of 50", 50, false, 16, "P"},
        {"an insert on a line of 50", 50, true, 16, "@"},
        // Four rows, each moved with its own sequence and its cell that comes in.
        {"Del on a line of 250", 250, false, 4 * 12, "PPPP"},
        {"an insert on a line of 250", 250, true, 4 * 12, "@@@@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(style);
        std::string line;
        for (int i = 0; i < c.length; ++i) line += char('a' + i % 26);
        const auto show_line = [&](const std::string& text) {
            for (std::size_t i = 0; i < text.size(); ++i)
                rig.write(13 + int(i) / 80, int(i) % 80, std::string(1, text[i]), 0x07);
        };
        show_line(line);
        rig.image.cursor_visible = true;
        rig.image.cursor_row = 13;
        rig.image.cursor_column = 19;
        rig.show();
        // The line input writes the line again from the cursor on, and a blank
        // where its end was.
        std::string edited = line;
        if (c.insert)
            edited.insert(19, 1, '#');
        else
            edited.erase(19, 1);
        const std::string tail = edited.substr(19) + (c.insert ? "" : " ");
        for (std::size_t i = 0; i < tail.size(); ++i)
            rig.write(13 + int(19 + i) / 80, int(19 + i) % 80, std::string(1, tail[i]), 0x07);
        rig.image.cursor_column = c.insert ? 20 : 19;
        const std::string out = rig.show();
        rig.expect_terminal_shows_pc("edited");
        std::string moves;
        for (std::size_t at = 0; at + 2 < out.size(); ++at) {
            if (out[at] != '\x1B' || out[at + 1] != '[') continue;
            std::size_t end = at + 2;
            while (end < out.size() && out[end] >= '0' && out[end] <= '9') ++end;
            if (end < out.size() && (out[end] == 'P' || out[end] == '@')) moves += out[end];
        }
        EXPECT_EQ(moves, c.moves) << testing::PrintToString(out);
        EXPECT_LE(out.size(), c.most_bytes) << testing::PrintToString(out);
    }
}

// Where the terminal's own text lies behind a line, the move stops short of
// it: the text moved with DCH, and put back with ICH (or the other way round
// for an insert), so the terminal's text stays where it is.
TEST(Renderer, TextMovedShortOfTheTerminalsOwnTextLeavesItWhereItIs) {
    const TerminalStyle style{Colours::ansi16, true};
    for (const bool insert : {false, true}) {
        SCOPED_TRACE(insert ? "insert" : "Del");
        Vterm vt(80, 25);
        vt.feed("\x1B[14;61Hthe shell's own text");
        TerminalModel model;
        ScreenImage image = blank_screen(80, 25, 0x07);
        adopt(model, image);
        std::string line;
        for (int i = 0; i < 50; ++i) line += char('a' + i % 26);
        for (int i = 0; i < 50; ++i)
            image.write(13, i, uint16_t(uint8_t(line[std::size_t(i)]) | 0x07 << 8));
        image.cursor_visible = true;
        image.cursor_row = 13;
        image.cursor_column = 19;
        std::string out;
        render(model, image, style, out);
        image.written.clear();
        vt.feed(out);
        std::string edited = line;
        if (insert)
            edited.insert(19, 1, '#');
        else
            edited.erase(19, 1);
        edited += insert ? "" : " ";
        for (int i = 19; i < int(edited.size()); ++i)
            image.write(13, i, uint16_t(uint8_t(edited[std::size_t(i)]) | 0x07 << 8));
        image.cursor_column = insert ? 20 : 19;
        out.clear();
        render(model, image, style, out);
        vt.feed(out);
        EXPECT_EQ(vt.text(13), edited + std::string(std::size_t(60) - edited.size(), ' ') +
                                   "the shell's own text")
            << testing::PrintToString(out);
        EXPECT_EQ(control_sequences(out, 'P'), 1);
        EXPECT_EQ(control_sequences(out, '@'), 1);
        EXPECT_LE(out.size(), 17u) << testing::PrintToString(out);
    }
}

}  // namespace
}  // namespace corvane::posix
