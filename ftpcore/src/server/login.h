// Login helpers: the scrambled password and the comparison rule.
#pragma once

#include <string>

#include "server/server_records.h"

namespace ftpcore::server {

struct ClearBlock {
  BYTE bytes[78];
};

ClearBlock readScrambledPassword(const std::string& text);
bool scrambledPasswordMatches(const ServerSession& s, const std::string& text, const std::string& stored);
bool sameTextIgnoringCase(const std::string& a, const std::string& b);

}  // namespace ftpcore::server
