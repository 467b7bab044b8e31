// Showing a client file: typed line by line to the sink, or in the
// preview window.
#pragma once

#include <string>

#include "command/interpreter.h"

namespace ftpcore::command {

short typeClientFile(Command& c, const std::string& fileName);

// flags: 1 a client file, 2 a server file. `failed` marks a receive that
// did not finish.
short previewClientFile(Command& c, const std::string& fileName, const std::string& shownName, WORD flags, bool failed);

}  // namespace ftpcore::command
