// Where start-up looks for the files that come with the program.
#pragma once

#include <ftpwin.h>

#include <string>

namespace ftpwin {

// The folder of the program's own file as a DOS path without the last
// backslash (tests may name another, see FtpwinSetTestHooks).
std::string programDirectory();

// The hooks tests set with FtpwinSetTestHooks.
const FTPWINTESTHOOKS& testHooks();

// Whether the platform says it is Windows NT.
bool runningOnWindowsNt();

}  // namespace ftpwin
