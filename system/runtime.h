// All program-wide state, owned by one object that the program entry creates.
#pragma once

#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/screen.h"
#include "platform/pc.h"
#include "system/failure.h"
#include "system/machine.h"
#include "system/strings.h"

namespace corvane {

// Every module's state. Runtime builds it by aggregate initialisation, which
// the compiler does by clearing the whole of it and storing the few members
// that do not start at zero, rather than with a store for every member.
struct ModuleState {
    Machine machine;
    Console console;
    Keyboard keyboard;
    LineInput input;
    StringSpace strings;
    Failure failure;
    bool stdout_redirected = false;  // console flags, set at start-up
    bool stdin_redirected = false;
};

struct Runtime : ModuleState {
    explicit Runtime(Pc& host) : ModuleState{}, pc(host) {}
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Pc& pc;
};

}  // namespace corvane
