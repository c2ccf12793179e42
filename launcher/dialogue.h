// The launcher dialogue.
#pragma once

namespace corvane {

struct Runtime;

// The dialogue, from its first step. Never returns.
[[noreturn]] void dialogue(Runtime& rt);

}  // namespace corvane
