// How the screen is drawn on the terminal, decided once from the environment.
#pragma once

namespace corvane::posix {

enum class Colours : unsigned char {
    none,       // no colour at all (NO_COLOR, TERM=dumb or no TERM)
    ansi16,     // the 16 ANSI colours
    truecolor,  // the VGA text palette as 24-bit colours
};

struct TerminalStyle {
    Colours colours = Colours::ansi16;
    bool utf8 = false;  // glyphs in UTF-8; otherwise the byte itself, or "?"
    // The Linux console (TERM=linux) shapes its cursor with its own CSI ? n c
    // and ignores DECSCUSR; it can show the PC's half-cell insert cursor.
    bool console_cursor = false;
    // TERM names a terminal (set, and not dumb), which answers the cursor
    // position query; otherwise nothing is asked.
    bool answers_queries = true;
    // The terminal is asked for its cursor's shape (DECRQSS): not the Linux
    // console, which would show the request, nor tmux or screen, which never
    // answer it.
    bool asks_cursor_style = true;
    // The DECSCUSR number that gives the terminal its own cursor shape back:
    // the shape it answered, else 0, or 2 (a steady block, their shape unless
    // told otherwise) on urxvt and mlterm, where 0 is a blinking block.
    int cursor_style = 0;
    // The Linux console shows a bright foreground as bold: its SGR 90-97
    // switch bold on as well and 30-37 leave it on, so a bright colour is
    // SGR 1 with 30-37 and a dark one SGR 22. What it erases itself (EL,
    // ECH, a row a scroll brings in) takes the pen's colours without the
    // brightness.
    bool bright_is_bold = false;
    // TERM=linux: also its keys are the console's (CSI P is Pause).
    bool linux_console = false;
};

// From the values of TERM, COLORTERM and NO_COLOR (null when not set) and the
// locale's character set (nl_langinfo(CODESET)).
TerminalStyle terminal_style(const char* term, const char* colorterm, const char* no_color,
                             const char* codeset);

}  // namespace corvane::posix
