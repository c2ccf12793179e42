// The launcher dialogue: title, command line, the two questions, the new
// command line, the hand-off to the command interpreter and the farewell.
#include "launcher/dialogue.h"

#include "launcher/services.h"
#include "platform/pc.h"

namespace corvane {

namespace {

// Colours of the dialogue, as the PC's colour numbers.
enum class Colour : int16_t {
    blue = 1,
    light_grey = 7,
    light_blue = 9,
    light_cyan = 11,
    light_magenta = 13,
    yellow = 14,
    white = 15,
};

using enum Colour;

constexpr int16_t console = 0x7FFF;  // read_chars source: the keyboard

// The texts that only the steps before the command show lie apart from the
// farewell, which alone is shown after it: CORVANE.COM does not keep them
// while the command runs.
// clang-format off
CORVANE_BEFORE_COMMAND_DATA constexpr char title_text[] = "Corvane v1.0";
CORVANE_BEFORE_COMMAND_DATA constexpr char credit_text[] = "(C) 2026 Corvane makers";
CORVANE_BEFORE_COMMAND_DATA constexpr char heading_text[] = "The Command line is as follows:";
CORVANE_BEFORE_COMMAND_DATA constexpr char doom_text[] = "doom ";
CORVANE_BEFORE_COMMAND_DATA constexpr char run_question_text[] = "Would you like to run DOOM?";
CORVANE_BEFORE_COMMAND_DATA constexpr char answers_text[] = "yYnN";  // one character each
CORVANE_BEFORE_COMMAND_DATA constexpr char modify_question_text[] =
    "Would you like to modify the command line?";
CORVANE_BEFORE_COMMAND_DATA constexpr char ridazid_text[] = "RIDAZID ";
CORVANE_BEFORE_COMMAND_DATA constexpr char left_rule_text[] = " ----------------- ";
CORVANE_BEFORE_COMMAND_DATA constexpr char old_label_text[] = "Old command line ";
CORVANE_BEFORE_COMMAND_DATA constexpr char right_rule_text[] = "----------------- ";
CORVANE_BEFORE_COMMAND_DATA constexpr char new_label_text[] = "New command line ";
// clang-format on
constexpr char farewell_text[] = "Hope you enjoyed that game of doom! :)";

constexpr Str title = literal(title_text);
constexpr Str credit = literal(credit_text);
constexpr Str empty = literal("");
constexpr Str heading = literal(heading_text);
constexpr Str doom = literal(doom_text);
constexpr Str run_question = literal(run_question_text);
constexpr Str yes = literal(answers_text + 0, 1);
constexpr Str yes_capital = literal(answers_text + 1, 1);
constexpr Str no = literal(answers_text + 2, 1);
constexpr Str no_capital = literal(answers_text + 3, 1);
constexpr Str modify_question = literal(modify_question_text);
constexpr Str ridazid = literal(ridazid_text);
constexpr Str farewell = literal(farewell_text);
constexpr Str left_rule = literal(left_rule_text);
constexpr Str old_label = literal(old_label_text);
constexpr Str right_rule = literal(right_rule_text);
constexpr Str new_label = literal(new_label_text);

constexpr Str command_line = variable(Variable::command_line);
constexpr Str answer = variable(Variable::answer);

void banner(Runtime& rt, Str label) {
    service::set_foreground(rt, int16_t(light_cyan));
    service::print_text(rt, left_rule);
    service::set_foreground(rt, int16_t(white));
    service::print_text(rt, label);
    service::set_foreground(rt, int16_t(light_cyan));
    service::print_line(rt, right_rule);
}

void show_command_line(Runtime& rt) {
    service::set_foreground(rt, int16_t(light_grey));
    service::print_text(rt, doom);
    service::print_line(rt, command_line);
}

// The dialogue's last steps, once the command has ended: all that stays in
// memory of it while the command runs.
void after_the_command(Runtime& rt) {
    service::set_foreground(rt, int16_t(white));
    service::print_line(rt, farewell);
    service::set_foreground(rt, int16_t(light_grey));
    service::end_program(rt);
}

bool answered(Runtime& rt, Str lower, Str upper) {
    return (service::compare(rt, answer, lower) | service::compare(rt, answer, upper)) != 0;
}

}  // namespace

void dialogue(Runtime& rt) {
    service::set_up(rt, 0, 0);
    service::assign(rt, Variable::command_line, service::command_tail(rt));

    service::set_foreground(rt, int16_t(light_blue));
    service::print_line(rt, title);
    service::set_foreground(rt, int16_t(blue));
    service::print_line(rt, credit);
    service::print_line(rt, empty);
    service::set_foreground(rt, int16_t(light_magenta));
    service::print_line(rt, heading);
    show_command_line(rt);
    service::print_line(rt, empty);

    service::set_foreground(rt, int16_t(yellow));
    service::print_line(rt, run_question);
    for (;;) {
        service::assign(rt, Variable::answer, service::read_chars(rt, 1, console));
        if (answered(rt, yes, yes_capital)) break;
        if (answered(rt, no, no_capital)) {
            service::set_foreground(rt, int16_t(light_grey));
            service::print_line(rt, empty);
            service::end_program(rt);
        }
    }

    service::set_foreground(rt, int16_t(yellow));
    service::print_line(rt, modify_question);
    service::assign(rt, Variable::answer, service::read_chars(rt, 1, console));
    if (answered(rt, yes, yes_capital)) {
        service::print_line(rt, empty);
        banner(rt, old_label);
        show_command_line(rt);
        service::print_line(rt, empty);
        banner(rt, new_label);
        service::set_foreground(rt, int16_t(light_grey));
        service::print_text(rt, doom);
        service::read_line(rt, empty, Variable::command_line, 0, 1);
        service::print_line(rt, empty);
    }

    service::print_line(rt, service::char_string(rt, 13));
    service::run_command(rt, service::concatenate(rt, ridazid, command_line), after_the_command);
}

}  // namespace corvane
