#include "progress_line.h"

#include <platform/kernel.h>
#include <uikit.h>

#include <cstdio>

#include "terminal.h"

namespace {

std::string bytesText(long bytes) {
  const char* const units[] = {"B", "KiB", "MiB", "GiB"};
  double value = double(bytes);
  int unit = 0;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit ? "%.1f %s" : "%.0f %s", value, units[unit]);
  return text;
}

std::string clockText(long seconds) {
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  else std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

std::string progressText(const ProgressFigures& f, int width) {
  std::string line = bytesText(f.bytes);
  if (f.total > 0) {
    line += " of " + bytesText(f.total);
    char percent[16];
    std::snprintf(percent, sizeof percent, " (%ld%%)", long(double(f.bytes) * 100 / double(f.total)));
    line += percent;
  }
  if (f.elapsedSeconds > 0) line += "  " + bytesText((f.bytes - f.startBytes) / f.elapsedSeconds) + "/s";
  if (f.remainingMs == STATUS_REMAINING_STALLED) line += "  stalled";
  else if (f.remainingMs >= 0) line += "  " + clockText((f.remainingMs + 999) / 1000) + " left";
  if (width > 1 && int(line.size()) >= width) line.resize(size_t(width - 1));
  return line;
}

void ProgressLine::update(FTPHANDLE handle, FTPSETTINGS* settings) {
  if (!enabled_) return;
  HWND window = HWND(FTPGETVALUE(handle, settings, FTPGV_STATUS_WINDOW));
  if (!window) return;
  ProgressFigures f;
  f.bytes = STATUSWINDOWGET(window, STATUS_FIELD_BYTES);
  f.total = STATUSWINDOWGET(window, STATUS_FIELD_TOTAL);
  f.startBytes = STATUSWINDOWGET(window, STATUS_FIELD_START_BYTES);
  f.elapsedSeconds = STATUSWINDOWGET(window, STATUS_FIELD_ELAPSED);
  f.remainingMs = STATUSWINDOWGET(window, STATUS_FIELD_REMAINING);
  // A window without its clock (the lines-only kind) leaves the rate to
  // this line's own clock, restarted with each file.
  DWORD now = GetTickCount();
  if (!shown_ || f.bytes < lastBytes_) started_ = now;
  lastBytes_ = f.bytes;
  if (f.elapsedSeconds == 0) f.elapsedSeconds = long((now - started_) / 1000);
  std::fprintf(stderr, "\r\033[K%s", progressText(f, terminalColumns()).c_str());
  std::fflush(stderr);
  shown_ = true;
}

void ProgressLine::clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}
