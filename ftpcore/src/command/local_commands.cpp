// The client-side commands: lcd and the drive change, lmd, ldel, lrd,
// ldir, ltype and lpreview.
#include <filekit.h>

#include <cctype>
#include <cstring>
#include <string>

#include "command/local_text.h"

namespace ftpcore::command {

namespace {

constexpr WORD kMatchDirectories = 0x10;
constexpr WORD kAttributeReadOnly = 0x01;
constexpr int kListingTries = 4;

short removeMatches(Command& c, bool directories) {
  QFILEMATCH match = QFILEINITMATCH(c.tokens[1].c_str(), directories ? kMatchDirectories : 0, nullptr, nullptr,
                                    nullptr);
  if (!match) return fileError(c);
  char found[QFILE_MATCH_BUFFER] = "";
  int removed = 0;
  bool failed = false;
  std::string failedName;
  while ((!failed || c.continueMode()) && QFILEGETMATCH(match, found)) {
    if (!QFILEEXISTS(found)) continue;
    if (QFILEDELETE(found)) {
      ++removed;
    } else if (!failed) {
      failed = true;
      failedName = found;
      c.s.fileError = WORD(QFILEERRORVAL());
    }
  }
  QFILEDONEMATCH(match);
  if (removed) notifyCaller(c, FTPN_CLIENT_CHANGED);
  if (failed && !c.continueMode()) {
    WORD attributes = 0;
    if (QFILEGETATTRIBUTES(failedName.c_str(), &attributes) && (attributes & kAttributeReadOnly))
      return kClientFileReadOnly;
    return kFileKitError;
  }
  return removed ? 0 : kFileNotFound;
}

}  // namespace

short runLcd(Command& c) {
  if (c.hasArgument()) {
    if (!QFILESETPATH(c.tokens[1].c_str())) return fileError(c);
    notifyCaller(c, FTPN_CLIENT_CHANGED);
    return 0;
  }
  char path[QFILE_PATH_BUFFER] = "";
  if (!QFILEGETPATH(path)) return fileError(c);
  std::string shown = path;
  for (char& ch : shown) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  if (shown.size() > 3 && shown.back() == '\\') shown.pop_back();
  outputLine(c, shown);
  return 0;
}

short runLmd(Command& c) {
  if (!QFILECREATEDIR(c.tokens[1].c_str())) return fileError(c);
  notifyCaller(c, FTPN_CLIENT_CHANGED);
  return 0;
}

short runLdel(Command& c) { return removeMatches(c, c.entry == cmLrd); }

short runLdir(Command& c) {
  return FTPGETLOCALDIRECTORY(c.handle, &c.settings, 0, c.hasArgument() ? c.tokens[1].c_str() : "*.*", c.notify);
}

short runLtype(Command& c) { return typeClientFile(c, c.tokens[1]); }

short runLpreview(Command& c) { return previewClientFile(c, c.tokens[1], c.tokens[1], 1, false); }

short runDir(Command& c) {
  WORD mode = c.entry == cmDir ? FTPDIRECTORY_TEXT : 2;
  const char* path = c.rest.empty() ? nullptr : c.rest.c_str();
  notifyCaller(c, FTPN_TRANSFER_COMMAND_STARTED);
  short result = FTPDIRECTORY_REPEAT;
  // The listing asks again after it learned the server's format; a server
  // that keeps changing its mind does not hold the command for ever.
  for (int tries = 0; tries < kListingTries && result == FTPDIRECTORY_REPEAT; ++tries)
    result = FTPGETHOSTDIRECTORY(c.handle, &c.settings, mode, path, c.notify);
  return result;
}

}  // namespace ftpcore::command
