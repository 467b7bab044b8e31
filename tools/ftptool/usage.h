// ftptool's usage text: every subcommand, and the bits of --flags, --value
// and the other numbers by their FILEKIT names.
#pragma once

#include <cstdio>

namespace ftptool {

void printUsage(std::FILE* to);
void printVersion(std::FILE* to);

}  // namespace ftptool
