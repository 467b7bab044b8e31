// Where the settings store's warnings go: to the person running the
// program, on behalf of the caller's window.
#pragma once

#include <string>

#include <platform/types.h>

namespace ftpcore::settings {

void showSettingsWarning(HWND owner, const std::string& text);

}  // namespace ftpcore::settings
