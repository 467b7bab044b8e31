// The socket calls the server makes over the listening session's bound
// entries. The session core's stack calls cover most of them; what the
// server needs beyond them (binding to a given address, the peer's address
// on accept, readable-byte counts, asynchronous selection) lives here.
#pragma once

#include "server/server_records.h"
#include "transport/stack_calls.h"

namespace ftpcore::server {

StackResult bindTo(Session& s, int socket, DWORD addressNetwork, WORD portHost);
StackResult acceptFrom(Session& s, int socket, BYTE peer[4]);
StackResult readableBytes(Session& s, int socket);
StackResult keepAlive(Session& s, int socket);
StackResult listenWith(Session& s, int socket, int backlog);
StackResult localAddress(Session& s, int socket, BYTE address[4], WORD* portHost);
// Windows Sockets only; other stacks answer with a failure.
StackResult selectAsync(Session& s, int socket, HWND window, UINT message, LONG events);
void closeSocket(Session& s, int* socket);

}  // namespace ftpcore::server
