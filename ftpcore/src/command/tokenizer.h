// Splitting a command line into its words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ftpcore::command {

// At most ten tokens separated by runs of spaces; a token that begins with
// a double quote runs to the closing quote (backslash takes the next
// character literally, two quotes stand for one). 0, or 37 for a quote
// left open or a closing quote followed by anything but a space; the
// tokens before the fault are kept.
short tokenize(std::string_view line, std::vector<std::string>* tokens);

// The text after the line's first space, leading spaces skipped.
std::string rawRest(std::string_view line);

}  // namespace ftpcore::command
