// Letter-case-blind matching of server texts (greetings, SYST and PWD
// replies, profile patterns): servers vary the case of the same words.
#pragma once

#include <platform/shared/text_case.h>

#include <string_view>

namespace ftpcore::login {

// A pattern matches at the start of the text, or anywhere in it.
inline bool matchesNoCase(std::string_view text, std::string_view pattern, bool anywhere) {
  return anywhere ? platform::findIgnoreCase(text, pattern) != std::string_view::npos
                  : platform::startsWithIgnoreCase(text, pattern);
}

}  // namespace ftpcore::login
