// FTPGETHOSTRESPONSE, FTPPEEKHOSTRESPONSE, FTPRESETHOSTRESPONSE: a program
// reads the command window's lines back in the order they were added.
#include <algorithm>
#include <cstring>

#include "command/command_window.h"

namespace ftpcore::command {

namespace {

short copyCursorLine(HWND window, LPSTR buffer, WORD capacity, bool consume) {
  CommandWindow* w = commandWindowOf(window);
  if (!w || !buffer || !capacity) return 0;
  std::optional<uint64_t> cursor = w->output.cursor();
  if (!cursor || !w->output.holds(*cursor)) return 0;
  const std::string& text = w->output.at(*cursor).text;
  size_t length = std::min(text.size(), size_t(capacity) - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  if (consume) w->output.advanceCursor();
  return 1;
}

}  // namespace

}  // namespace ftpcore::command

FTPCORE_API short FTPGETHOSTRESPONSE(HWND window, LPSTR buffer, WORD capacity) {
  return ftpcore::command::copyCursorLine(window, buffer, capacity, true);
}

FTPCORE_API short FTPPEEKHOSTRESPONSE(HWND window, LPSTR buffer, WORD capacity) {
  return ftpcore::command::copyCursorLine(window, buffer, capacity, false);
}

FTPCORE_API void FTPRESETHOSTRESPONSE(HWND window) {
  if (ftpcore::command::CommandWindow* w = ftpcore::command::commandWindowOf(window)) w->output.resetCursor();
}
