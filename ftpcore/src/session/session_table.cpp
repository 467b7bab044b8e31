// The table of live sessions: an FTPHANDLE is accepted only while its
// record is in the table and carries the live marker.
#include <unordered_map>

#include "session/session.h"

namespace ftpcore {

namespace {
std::unordered_map<FTPHANDLE, Session*>& table() {
  static std::unordered_map<FTPHANDLE, Session*> sessions;
  return sessions;
}
}  // namespace

Session* findSession(FTPHANDLE handle) {
  auto it = table().find(handle);
  if (it == table().end()) return nullptr;
  return (it->second->state & 0x7B00) ? it->second : nullptr;
}

void insertSession(FTPHANDLE handle, Session* session) { table()[handle] = session; }

void eraseSession(FTPHANDLE handle) { table().erase(handle); }

bool isSocketStack(const Session& s) { return s.stackKind == kStackWinsock || s.stackKind == kStackJsb; }

}  // namespace ftpcore
