// Asking the user for a missing login text with UIKIT's accept box. Hosts
// without a screen answer the box through the platform's dialog responder.
#pragma once

#include <string>

#include "session/session.h"

namespace ftpcore::login {

inline constexpr int kPromptLength = 64;

// True with the answer (at most 64 characters), false when cancelled or
// when the box cannot be shown. `hidden` keeps a password from showing.
bool askLoginText(Session& s, unsigned promptId, bool hidden, std::string* answer);

}  // namespace ftpcore::login
