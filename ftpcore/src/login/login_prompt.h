// Asking the user for a missing login text. The question goes through
// UIKIT's accept box once that box exists; a host without one (and the
// tests) install an answerer here. Without either the question counts as
// cancelled.
#pragma once

#include <functional>
#include <string>

#include "session/session.h"

namespace ftpcore::login {

inline constexpr int kPromptLength = 64;

struct LoginQuestion {
  HWND owner;
  std::string caption;
  std::string prompt;
  bool hidden;  // a password: what is typed is not shown
};

// True with the answer (at most 64 characters), false when cancelled.
bool askLoginText(Session& s, unsigned promptId, bool hidden, std::string* answer);

using LoginAnswerer = std::function<bool(const LoginQuestion&, std::string*)>;
void setLoginAnswerer(LoginAnswerer answerer);

}  // namespace ftpcore::login
