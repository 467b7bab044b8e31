// FTPWIN's command line: split into at most four arguments, of which the
// first names the settings file to open.
#pragma once

#include <string>
#include <vector>

namespace ftpwin {

inline constexpr size_t kMaxArguments = 4;

// Blanks separate arguments. An argument that begins with a double quote
// runs to the next double quote followed by a blank or the end; inside it
// two double quotes give one, a backslash takes the next character as it is,
// and any other double quote stays. Without its closing quote it runs to
// the end. An unquoted argument runs to the next blank.
std::vector<std::string> splitCommandLine(const char* line);

}  // namespace ftpwin
