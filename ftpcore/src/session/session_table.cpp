// The table of live sessions: an FTPHANDLE is accepted only while its
// record is in the table and carries the live marker. The handles are the
// records' own memory handles, so the table takes them rather than making
// its own.
#include <platform/shared/handle_table.h>

#include "session/session.h"

namespace ftpcore {

namespace {
platform::HandleTable<Session*>& table() {
  static platform::HandleTable<Session*> sessions(1, 0xFFFF);
  return sessions;
}
}  // namespace

Session* findSession(FTPHANDLE handle) {
  Session** found = table().find(handle);
  if (!found) return nullptr;
  return ((*found)->state & kLiveMarker) ? *found : nullptr;
}

// A handle is unique while its record lives; a record at the same handle
// before it is replaced.
void insertSession(FTPHANDLE handle, Session* session) {
  table().erase(handle);
  table().adopt(handle, session);
}

void eraseSession(FTPHANDLE handle) { table().erase(handle); }

bool isSocketStack(const Session& s) { return s.stackKind == kStackWinsock || s.stackKind == kStackJsb; }

}  // namespace ftpcore
