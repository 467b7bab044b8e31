// 16-bit handles for the server record and its sessions: a stale or
// invented handle finds nothing.
#include <cstdio>
#include <map>

#include "server/server_records.h"

namespace ftpcore::server {

namespace {

template <typename T>
struct HandleTable {
  std::map<WORD, T*> entries;
  WORD next = 0x5100;

  WORD add(T* record) {
    for (int tries = 0; tries < 0x10000; ++tries) {
      WORD candidate = next++;
      if (candidate && !entries.count(candidate)) {
        entries[candidate] = record;
        return candidate;
      }
    }
    return 0;
  }
  T* find(WORD handle) const {
    auto it = entries.find(handle);
    return it == entries.end() ? nullptr : it->second;
  }
};

HandleTable<ServerRecord>& servers() {
  static HandleTable<ServerRecord> table;
  return table;
}

HandleTable<ServerSession>& sessions() {
  static HandleTable<ServerSession> table;
  return table;
}

}  // namespace

ServerRecord* findServer(FTPSERVERHANDLE handle) { return servers().find(handle); }
ServerSession* findServerSession(FTPSERVERSESSION handle) { return sessions().find(handle); }
FTPSERVERHANDLE registerServer(ServerRecord* server) { return servers().add(server); }
FTPSERVERSESSION registerServerSession(ServerSession* session) { return sessions().add(session); }
void forgetServer(FTPSERVERHANDLE handle) { servers().entries.erase(handle); }
void forgetServerSession(FTPSERVERSESSION handle) { sessions().entries.erase(handle); }

}  // namespace ftpcore::server
