#include "transfer/file_information.h"

#include <cstring>

#include "session/bracket.h"
#include "transfer/transfer_progress.h"

namespace ftpcore {

short askFileInformation(FTPHANDLE handle, Session& s, FTPSETTINGS* settings, WORD mode, const char* name,
                         FTPNOTIFY* notify, FTPDIRENTRY* entry) {
  endBracket(s);
  short result = FTPHOSTFILEINFO(handle, settings, mode, name, nullptr, 0, entry, notify);
  s.busy = 1;
  beginBracket(s, bracketNotify(notify));
  return result;
}

bool isShortenedName(const char* name) {
  size_t length = std::strlen(name);
  return length > 10 && std::strcmp(name + length - 3, "...") == 0;
}

}  // namespace ftpcore
