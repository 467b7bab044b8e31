// Letter-case-blind comparisons of server texts (greetings, SYST and PWD
// replies, profile patterns): servers vary the case of the same words.
#pragma once

#include <cstddef>
#include <string_view>

namespace ftpcore::login {

inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

inline bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

inline bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalNoCase(text.substr(0, prefix.size()), prefix);
}

// Position of `pattern` in `text`, or npos.
inline size_t findNoCase(std::string_view text, std::string_view pattern) {
  if (pattern.size() > text.size()) return std::string_view::npos;
  for (size_t i = 0; i + pattern.size() <= text.size(); ++i)
    if (equalNoCase(text.substr(i, pattern.size()), pattern)) return i;
  return std::string_view::npos;
}

inline bool matchesNoCase(std::string_view text, std::string_view pattern, bool anywhere) {
  return anywhere ? findNoCase(text, pattern) != std::string_view::npos : startsWithNoCase(text, pattern);
}

}  // namespace ftpcore::login
