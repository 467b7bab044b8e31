// Questions the interpreter asks: UIKIT's accept box, which hosts without
// a screen answer through the platform's dialog responder.
#pragma once

#include <string>

#include "command/interpreter.h"

namespace ftpcore::command {

inline constexpr int kAnswerMax = 100;

// True with the answer; false when cancelled, or without asking when
// PROMPT-USER is off. `hidden` keeps a password from showing.
bool askText(const Command& c, unsigned promptId, bool hidden, std::string* answer);

}  // namespace ftpcore::command
