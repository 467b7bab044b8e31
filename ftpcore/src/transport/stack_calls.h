// One call per socket operation over the session's bound entries, for
// Windows Sockets and JSB alike. Each returns the library's result and its
// own error number (Windows Sockets 10000+, JSB Berkeley numbers); the
// stream operations decide what a number means for them.
#pragma once

#include <platform/jsb.h>
#include <platform/winsock.h>

#include "session/session.h"

namespace ftpcore {

struct StackResult {
  int value;  // -1 on failure
  int error;  // the library's number when value < 0
  bool failed() const { return value < 0; }
};

inline constexpr int kNoSocket = -1;

// Calls a JSB entry, which takes the address of its error number last, and
// reads the number once the call has returned. Passing the call and the
// number as two arguments of one expression could read the number first:
// the order in which arguments are evaluated is unspecified.
template <typename Entry, typename... Args>
StackResult jsbCall(Entry entry, Args... args) {
  int16_t error = 0;
  int value = entry(args..., &error);
  return value < 0 ? StackResult{-1, error} : StackResult{value, 0};
}

StackResult stackSocket(Session& s);
StackResult stackReuseAddress(Session& s, int socket);
StackResult stackBind(Session& s, int socket, WORD portNetwork);
StackResult stackNonBlocking(Session& s, int socket, bool on);
StackResult stackConnect(Session& s, int socket, const SOCKADDR_IN& to);
StackResult stackListen(Session& s, int socket);
StackResult stackAccept(Session& s, int socket);
StackResult stackLocalName(Session& s, int socket, SOCKADDR_IN* name);
StackResult stackReceive(Session& s, int socket, char* buffer, int length);
StackResult stackSend(Session& s, int socket, const char* buffer, int length, bool urgent);
// A file's data sent by the kernel from its DOS handle's position, where the
// module offers it (stackCanSendFromFile); 0 at the end of the file.
bool stackCanSendFromFile(const Session& s);
StackResult stackSendFromFile(Session& s, int socket, WORD dosHandle, int length);
StackResult stackLinger(Session& s, int socket, bool on, int seconds);
StackResult stackBufferSize(Session& s, int socket, int option, int bytes);
StackResult stackClose(Session& s, int socket);
// Readiness without waiting: bit 1 readable, 2 writable, 4 exception.
StackResult stackPoll(Session& s, int socket, bool read, bool write, bool except);
WORD stackHtons(Session& s, WORD value);
DWORD stackInetAddr(Session& s, const char* text);
// Synchronous lookup; null with the library's error.
HOSTENT* stackLookup(Session& s, const char* name, int* error);

// Library errors in the engine's code space.
short foldError(const Session& s, int error);
bool wouldBlock(const Session& s, int error);
int refusedError(const Session& s);  // the library's "connection refused"

}  // namespace ftpcore
