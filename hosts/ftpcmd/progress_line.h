// The progress line on standard error while a transfer runs on a
// terminal: bytes, rate and time left, read from the engine's status
// window, which keeps the counts and the estimate.
#pragma once

#include <ftpcore.h>

#include <string>

struct ProgressFigures {
  long bytes = 0;
  long total = 0;       // 0 when unknown
  long startBytes = 0;  // present before this transfer (a resume)
  long elapsedSeconds = 0;
  long remainingMs = -2;  // the status window's estimate, or one of its codes
};

// One line of at most `width` columns, without a line end.
std::string progressText(const ProgressFigures& figures, int width);

class ProgressLine {
 public:
  explicit ProgressLine(bool enabled) : enabled_(enabled) {}
  // Draws the line from the session's status window when it has one.
  void update(FTPHANDLE handle, FTPSETTINGS* settings);
  // Clears a line that was drawn.
  void clear();

 private:
  bool enabled_;
  bool shown_ = false;
  DWORD started_ = 0;
  long lastBytes_ = 0;
};
