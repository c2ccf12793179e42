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

struct Runtime {
    explicit Runtime(Pc& host) : pc(host) {}
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Pc& pc;
    Machine machine;
    Console console;
    Keyboard keyboard;
    LineInput input;
    StringSpace strings;
    Failure failure;
    bool stdout_redirected = false;  // console flags, set at start-up
    bool stdin_redirected = false;
};

}  // namespace corvane
