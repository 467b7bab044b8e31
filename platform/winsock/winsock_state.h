// What the Windows Sockets module keeps between calls: its socket table,
// the caller's last error, the start-up count and the configured identity.
#pragma once

#include <platform/winsock.h>

#include "posix_sockets.h"

namespace winsock {

sockets::SocketTable& table();

void setLastError(int error);
int lastError();
// Stores 10000 + the Berkeley number (lookups: 10000 + 1001.. as well).
inline int failWith(int berkeley) {
  setLastError(10000 + berkeley);
  return SOCKET_ERROR;
}

bool started();

// Description and versions come from [Winsock] in platform.ini, so that a
// test can make the module look like any vendor's.
struct Identity {
  char description[WSADESCRIPTION_LEN + 1];
  WORD version;  // highest version offered, low byte major
  WORD maxSockets;
};
Identity identity();

// Outstanding asynchronous lookups end (and their threads are joined)
// at clean-up and when the module is unloaded.
void finishAsyncLookups();

// Posts `event` for a socket under asynchronous selection when it may be
// posted: FD_READ for plaintext waiting inside TLS, FD_WRITE once a
// handshake that held a send back is done.
void postNotice(SOCKET number, LONG event);

// After a call re-enabled events of a socket under asynchronous selection.
void refreshWatch(sockets::Socket& s);

}  // namespace winsock
