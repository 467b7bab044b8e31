// Comparing text without regard to letter case, for the suite's own
// libraries. Header only: nothing of it is exported.
//
// Only the ASCII letters fold. Names, keywords, commands and replies are
// ASCII; code page 1252 letters are folded by AnsiUpper and AnsiLower where
// a caller wants them. Text is compared as unsigned bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Below zero, zero or above zero as `a` sorts before, with or after `b`,
// the letters taken in lower case (so '_' and '[' sort before them).
constexpr int compareIgnoreCase(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int x = static_cast<unsigned char>(lowerAscii(a[i]));
    int y = static_cast<unsigned char>(lowerAscii(b[i]));
    if (x != y) return x - y;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

constexpr bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && compareIgnoreCase(a, b) == 0;
}

constexpr bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Position of the first `pattern` in `text`, or npos.
constexpr size_t findIgnoreCase(std::string_view text, std::string_view pattern) {
  for (size_t i = 0; i + pattern.size() <= text.size(); ++i)
    if (equalsIgnoreCase(text.substr(i, pattern.size()), pattern)) return i;
  return std::string_view::npos;
}

}  // namespace platform
