// What the display backends ask of the shell.
#pragma once

#include <platform/user.h>

#include <string>
#include <vector>

namespace platform::shell {

// Delivers a drop of host paths at a screen point (see PlatformDropFiles);
// `fallback` is the window to start from when none is at the point.
WORD dropHostPaths(POINT screen, HWND fallback, const std::vector<std::string>& hostPaths, UINT* refused);

}  // namespace platform::shell
