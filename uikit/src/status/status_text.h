// The texts of the status window's fields.
#pragma once

#include <string>

#include <platform/gdi.h>

#include "status/status_record.h"

namespace uikit {

// "1,234,567", "-1,000".
std::string numberText(LONG value);
// "0:07", "12:05", "1:02:03".
std::string timeText(DWORD seconds);

std::string nameLine(const StatusRecord& r, LPCSTR name);    // field 812
std::string secondLine(const StatusRecord& r, LPCSTR text);  // field 813
std::string bytesText(const StatusRecord& r);                // field 816
std::string totalText(const StatusRecord& r);                // field 818
std::string remainingText(const StatusRecord& r);            // field 814

// Drops directory levels before the file name, "c:\a\b\...\f.txt", until
// `fits` accepts the line or no level is left.
template <typename Fits>
std::string shortenedPath(const std::string& line, Fits fits) {
  std::string shown = line;
  const size_t slash = line.rfind('\\');
  if (slash == std::string::npos || fits(shown)) return shown;
  long cut = long(slash) - 4;
  for (int round = 0; round < 256 && !fits(shown); ++round) {
    while (cut >= 0 && line[size_t(cut)] != '\\' && line[size_t(cut) + 1] != '.') --cut;
    if (cut < 0) break;
    shown = line.substr(0, size_t(cut) + 1) + "..." + line.substr(slash);
    --cut;
  }
  return shown;
}

}  // namespace uikit
