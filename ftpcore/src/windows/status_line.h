// The status line "ftpcorestatusline": a main area with a help and a
// temporary text that may stand in for the main text, and a method area.
#pragma once

#include <string>

#include <platform/user.h>

namespace ftpcore::windows {

// What the main area shows now, by the precedence help, temporary, main.
std::string statusLineShownText(HWND window);

}  // namespace ftpcore::windows
