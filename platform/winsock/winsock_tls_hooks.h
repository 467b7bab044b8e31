// What the socket calls ask of the TLS layer: a started socket's reads and
// writes go through it, and readiness counts the plaintext it holds.
#pragma once

#include <platform/winsock.h>

#include "posix_sockets.h"

namespace winsock::tls {

bool started(SOCKET number);
// Plaintext through TLS; the outcome's error is a Berkeley number, or a
// WSATLS number less 10000 for a TLS failure.
sockets::Outcome receive(SOCKET number, char* buffer, int length, bool peek);
sockets::Outcome send(SOCKET number, const char* buffer, int length);
// Plaintext already decrypted and waiting inside TLS.
int pendingBytes(SOCKET number);
// Sends the closing alert once (a shutdown of the sending side).
void closeAlert(SOCKET number);
// Sends the closing alert if it has not gone, and forgets the socket.
void forget(SOCKET number);

}  // namespace winsock::tls
