// Named numbers of a resource script: `#define NAME NUMBER` lines, in the
// script or in a header it includes with `#include "file.h"`, so that a
// module's code and its script share one header of ids.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rc {

using Defines = std::map<std::string, long>;

// Takes the preprocessor lines out of `text` (each becomes an empty line, so
// that line numbers stay right) and collects their names into `defines`;
// included headers join `dependencies`. Throws std::runtime_error with
// "file:line: message" for a line it cannot read.
std::string takeDefines(const std::string& text, const std::string& path, Defines& defines,
                        std::vector<std::string>& dependencies);

}  // namespace rc
