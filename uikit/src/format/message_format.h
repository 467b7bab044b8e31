// Formats a message: the format (a string of the module, or a text when
// the style asks for it) and its arguments, read from the caller's list.
#pragma once

#include <uikit.h>

#include "format/argument_reader.h"

namespace uikit {

inline constexpr int kMessageLimit = 1024;  // output bytes with the NUL

// Reads the format from `args`, then its arguments; writes at most
// kMessageLimit bytes into `output`. Misuse ends the program.
int formatMessage(HINSTANCE module, DWORD style, LPSTR output, ArgumentReader& args);

// Loads a string of the module into `out` (up to `capacity`); ends the
// program with `fatalText` when it is missing or empty.
void loadRequiredString(HINSTANCE module, UINT id, LPSTR out, int capacity, const char* fatalText);

}  // namespace uikit
