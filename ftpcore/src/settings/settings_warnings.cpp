#include "settings/settings_warnings.h"

#include <cstdio>

namespace ftpcore::settings {

// Until the library's message box can be shown here, each warning is one
// line on standard error, captioned with the engine's name.
void showSettingsWarning(HWND, const std::string& text) {
  std::string line = text;
  for (char& c : line)
    if (c == '\n') c = ' ';
  std::fprintf(stderr, "Ondrel FTP: %s\n", line.c_str());
}

}  // namespace ftpcore::settings
