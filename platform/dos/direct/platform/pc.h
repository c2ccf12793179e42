// The machine under CORVANE.COM, for the DOS build only: found before the
// interface of the same name, so that the core's calls of the machine are
// direct calls of the one DOS machine (see platform/dos/dos_pc.h).
#pragma once

// Not kept while the command runs (residency.py leaves the section out).
#define CORVANE_BEFORE_COMMAND [[gnu::section(".text.before_command")]]
#define CORVANE_BEFORE_COMMAND_DATA [[gnu::section(".rodata.before_command")]]

#include "platform/dos/dos_pc.h"
