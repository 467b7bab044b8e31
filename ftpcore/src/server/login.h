// Login helpers: the scrambled password and the comparison rule.
#pragma once

#include <platform/shared/text_case.h>

#include <string>

#include "server/server_records.h"

namespace ftpcore::server {

bool scrambledPasswordMatches(const ServerSession& s, const std::string& text, const std::string& stored);
// Passwords match with letters in either case.
inline bool sameTextIgnoringCase(const std::string& a, const std::string& b) {
  return platform::equalsIgnoreCase(a, b);
}

}  // namespace ftpcore::server
