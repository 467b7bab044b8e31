// Typing a file to the sink: lines cut at CR, LF or CR LF, tabs expanded,
// a line limit, and messages pumped between lines so that Escape cancels.
#include <filekit.h>
#include <platform/user.h>

#include <cstring>
#include <string>

#include <ftpcore_strings.h>

#include "command/local_text.h"
#include "session/bracket.h"
#include "settings/record_access.h"
#include "settings/setting_access.h"

namespace ftpcore::command {

namespace {

constexpr int kBlock = 255;
constexpr BYTE kNoYield = 0x02;

std::string expandTabs(const std::string& line, WORD spacesPerTab) {
  if (line.find('\t') == std::string::npos) return line;
  size_t tab = spacesPerTab ? spacesPerTab : 1;
  size_t capacity = line.size() * 3;
  std::string out;
  for (char ch : line) {
    if (ch != '\t') {
      if (out.size() < capacity) out += ch;
      continue;
    }
    size_t next = (out.size() / tab + 1) * tab;
    while (out.size() < next && out.size() < capacity) out += ' ';
  }
  return out;
}

class Typist {
 public:
  Typist(Command& c, QFILEHANDLE file) : c_(c), file_(file) {
    limit_ = settingNumber(c.settings, FTPNUM_MAX_LINES_TO_TYPE);
    tab_ = settingNumber(c.settings, FTPNUM_SPACES_PER_TAB);
  }

  void run() {
    char buffer[kBlock];
    int carried = 0;
    for (;;) {
      int got = QFILEREAD(file_, buffer + carried, WORD(kBlock - carried));
      int filled = carried + (got > 0 ? got : 0);
      if (filled == 0) return;
      if (limit_ && lines_ >= limit_) {
        outputLine(c_, "");
        outputLine(c_, withNumber(tableText(kStrLinesLimited), limit_));
        return;
      }
      carried = cutLine(buffer, filled);
      if (!between()) return;
    }
  }

 private:
  static std::string withNumber(const std::string& pattern, unsigned number) {
    size_t at = pattern.find("%d");
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + std::to_string(number) + pattern.substr(at + 2);
  }

  // Sends the first line of the buffer and moves what follows it to the
  // front; returns the bytes carried over.
  int cutLine(char* buffer, int filled) {
    int end = 0;
    while (end < filled && buffer[end] != '\r' && buffer[end] != '\n') ++end;
    if (end == filled) {
      send(std::string(buffer, size_t(filled)));
      return 0;
    }
    int next = end + 1;
    if (buffer[end] == '\r' && next < filled && buffer[next] == '\n') ++next;
    send(std::string(buffer, size_t(end)));
    std::memmove(buffer, buffer + next, size_t(filled - next));
    return filled - next;
  }

  void send(const std::string& line) {
    outputLine(c_, expandTabs(line, tab_));
    ++lines_;
  }

  bool between() {
    if (!(c_.settings.control & kNoYield)) pumpMessages();
    return !c_.s.cancelRequested;
  }

  Command& c_;
  QFILEHANDLE file_;
  unsigned limit_;
  WORD tab_;
  unsigned lines_ = 0;
};

}  // namespace

short typeClientFile(Command& c, const std::string& fileName) {
  if (!c.notify || !c.notify->callback) return 0;
  QFILEHANDLE file = QFILEOPEN(fileName.c_str(), QFILE_OPEN_READ | QFILE_SHARE_DENY_WRITE);
  if (!file) return fileError(c);
  if (settings::isOn(c.settings, FTPB_TRANSLATE_FILES) && settingEnum(c.settings, FTPE_ASCII_CLIENT_TYPE) == 'P')
    QFILESETCHARSET(file, 1, 0);
  c.s.cancelRequested = 0;
  notifyCaller(c, FTPN_TYPING_STARTED);
  Typist(c, file).run();
  notifyCaller(c, FTPN_TYPING_ENDED);
  c.s.cancelRequested = 0;
  QFILECLOSE(file);
  return 0;
}

}  // namespace ftpcore::command
