/*
 * Works out a TerminalStyle by comparing the four strings it is given, each of which may be null;
 * it reads no environment itself and keeps no state between calls.
 */
#include "platform/posix/terminal_style.h"

#include <strings.h>

#include <cstring>

namespace corvane::posix {

namespace {

bool set(const char* value) { return value != nullptr && value[0] != '\0'; }

// A prefix test that minds case, so a TERM with a suffix matches too: "screen" takes in
// "screen-256color".
bool starts(const char* value, const char* start) {
    return value != nullptr && ::strncmp(value, start, std::strlen(start)) == 0;
}

bool same(const char* value, const char* expected) {
    return value != nullptr && ::strcasecmp(value, expected) == 0;
}

}  // namespace

TerminalStyle terminal_style(const char* term, const char* colorterm, const char* no_color,
                             const char* codeset) {
    TerminalStyle style;
    style.utf8 = same(codeset, "UTF-8") || same(codeset, "utf8");
    const bool linux_console = term != nullptr && ::strncmp(term, "linux", 5) == 0;
    style.console_cursor = linux_console;
    style.bright_is_bold = linux_console;
    style.linux_console = linux_console;
    style.answers_queries = set(term) && !same(term, "dumb");
    style.asks_cursor_style = style.answers_queries && !style.console_cursor &&
                              !starts(term, "tmux") && !starts(term, "screen");
    style.cursor_style = starts(term, "rxvt") || starts(term, "mlterm") ? 2 : 0;
    // The order decides: a non-empty NO_COLOR beats COLORTERM, while an empty one counts as not
    // set. TERM=linux with COLORTERM=truecolor falls through to ansi16.
    if (set(no_color) || !set(term) || same(term, "dumb"))
        style.colours = Colours::none;
    else if (!linux_console && (same(colorterm, "truecolor") || same(colorterm, "24bit")))
        style.colours = Colours::truecolor;
    else
        style.colours = Colours::ansi16;
    return style;
}

}  // namespace corvane::posix
