#include <filekit.h>

#include <cctype>
#include <cstring>

#include "command/interpreter.h"
#include "session/bracket.h"

namespace ftpcore::command {

namespace {
constexpr int kTableTextMax = 256;
}

void notifyCaller(const Command& c, WORD code, const void* data) {
  if (c.notify && c.notify->callback)
    c.notify->callback(c.notify->window, code, c.notify->extra, const_cast<void*>(data));
}

void outputLine(const Command& c, const std::string& line) { notifyCaller(c, FTPN_OUTPUT, line.c_str()); }

std::string tableText(unsigned id) {
  char text[kTableTextMax] = "";
  int length = engineString(id, text, sizeof text);
  return std::string(text, size_t(length > 0 ? length : 0));
}

std::string withArgument(const std::string& pattern, const std::string& argument) {
  size_t at = pattern.find("%s");
  if (at == std::string::npos) return pattern;
  return pattern.substr(0, at) + argument + pattern.substr(at + 2);
}

short fileError(Command& c) {
  c.s.fileError = WORD(QFILEERRORVAL());
  return kFileKitError;
}

}  // namespace ftpcore::command
