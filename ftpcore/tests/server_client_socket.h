// A plain client socket on 127.0.0.1 for the in-process engine tests (kept
// apart because the platform's socket header and the host's do not mix).
#pragma once

#include <string>

namespace servertest {

// A connected socket, or -1.
int connectLoopback(int port);
// A socket listening on 127.0.0.1 and a free port (into `port`), or -1.
int listenLoopback(int* port);
void sendText(int socket, const std::string& text);
// What arrived within the wait: bytes appended to `into`; false once the
// peer closed the connection.
bool receiveSome(int socket, int milliseconds, std::string* into);
void closeSocket(int socket);
void pause(int milliseconds);

}  // namespace servertest
