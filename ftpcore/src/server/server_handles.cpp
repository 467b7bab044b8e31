// 16-bit handles for the server record and its sessions: a stale or
// invented handle finds nothing.
#include <platform/shared/handle_table.h>

#include "server/server_records.h"

namespace ftpcore::server {

namespace {

// Handles 1 to 0xFFFF in turn, counting from 0x5100.
constexpr WORD kFirstHandle = 1, kLastHandle = 0xFFFF, kStartHandle = 0x5100;

template <typename T>
struct Records {
  platform::HandleTable<T*> table{kFirstHandle, kLastHandle, kStartHandle};

  T* find(WORD handle) {
    T** record = table.find(handle);
    return record ? *record : nullptr;
  }
};

Records<ServerRecord>& servers() {
  static Records<ServerRecord> records;
  return records;
}

Records<ServerSession>& sessions() {
  static Records<ServerSession> records;
  return records;
}

}  // namespace

ServerRecord* findServer(FTPSERVERHANDLE handle) { return servers().find(handle); }
ServerSession* findServerSession(FTPSERVERSESSION handle) { return sessions().find(handle); }
FTPSERVERHANDLE registerServer(ServerRecord* server) { return servers().table.insert(server); }
FTPSERVERSESSION registerServerSession(ServerSession* session) { return sessions().table.insert(session); }
void forgetServer(FTPSERVERHANDLE handle) { servers().table.erase(handle); }
void forgetServerSession(FTPSERVERSESSION handle) { sessions().table.erase(handle); }

}  // namespace ftpcore::server
