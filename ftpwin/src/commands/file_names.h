// The names of a file-names edit: separated by blanks or commas; a name in
// double quotes may hold blanks and commas, two double quotes inside stand
// for one and a backslash takes the next character as it is. A quoted name
// must be followed by the end, a blank or a comma.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ftpwin {

struct FileName {
  std::string text;
  bool quoted = false;  // a quoted name is never a pattern
};

enum class NamesFault { None, BadQuote };

struct ParsedNames {
  std::vector<FileName> names;
  NamesFault fault = NamesFault::None;
  size_t faultAt = 0;  // the index of the name whose quoting is bad
};

ParsedNames parseFileNames(std::string_view text);

// The name written for the command language: as it is when nothing in it
// would be taken apart, else in double quotes with each double quote
// doubled and each backslash written twice (the command language takes a
// backslash in quotes as an escape). False when the name holds a control
// character, which no command line may carry.
bool quoteForCommand(std::string_view name, std::string* written);

// True when an unquoted name holds '*' or '?'.
bool hasClientWildcards(const FileName& name);

}  // namespace ftpwin
