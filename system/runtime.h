// All program-wide state, owned by one object that the program entry creates.
#pragma once

#include "console/console.h"
#include "console/key_reader.h"
#include "console/line_input.h"
#include "platform/pc.h"
#include "system/endings.h"
#include "system/machine.h"
#include "system/strings.h"

namespace corvane {

// Every module's state. Runtime builds it by aggregate initialisation, which
// the compiler does by clearing the whole of it and storing the few members
// that do not start at zero, rather than with a store for every member.
//
// The order is for the size of the code: the code reaches the first 128 bytes
// with a one-byte displacement and the rest with a four-byte one, so the
// small and much-used states come first and the large arrays last.
struct ModuleState {
    Failure failure;
    bool stdout_redirected = false;  // console flags, set at start-up
    bool stdin_redirected = false;
    Keyboard keyboard;
    Console console;
    LineInput input;
    StringSpace strings;
    Machine machine;
};

struct Runtime : ModuleState {
    explicit Runtime(Pc& host) : ModuleState{}, pc(host) {}
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Pc& pc;
};

}  // namespace corvane
