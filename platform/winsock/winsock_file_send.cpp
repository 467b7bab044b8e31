// SENDFROMFILE: a file's data sent on a socket by the kernel, for servers
// that pump whole files (see WSA_SENDFROMFILE in winsock.h).
#include <platform/dos.h>

#include "winsock_state.h"

#define WINSOCK_EXPORT extern "C" __attribute__((visibility("default")))

WINSOCK_EXPORT int SENDFROMFILE(SOCKET s, WORD dosHandle, int length) {
  sockets::Socket* socket = winsock::table().find(s);
  if (!socket) return winsock::failWith(sockets::kNotSocket);
  int fileFd = PlatformDosHostDescriptor(dosHandle);
  if (fileFd < 0) return winsock::failWith(sockets::kBadFile);
  sockets::Outcome sent = sockets::sendFromFile(*socket, fileFd, length);
  if (sent.result < 0 && sent.error == sockets::kWouldBlock) {
    // As SEND: a writer under asynchronous selection hears FD_WRITE again.
    socket->armed |= socket->events & FD_WRITE;
    winsock::refreshWatch(*socket);
  }
  if (sent.result < 0) return winsock::failWith(sent.error);
  return sent.result;
}
