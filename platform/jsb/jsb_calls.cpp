// The calls of the JSB socket library. Every call that can fail takes the
// address of a 16-bit error number last and fills it with the Berkeley
// number; socket numbers are 0..31 so that select works on 32-bit masks.
#include <platform/jsb.h>
#include <platform/kernel.h>

#include <cstring>
#include <string>
#include <vector>

#include "posix_sockets.h"
#include "socket_addresses.h"

#define JSB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using sockets::Outcome;
using sockets::Socket;

sockets::SocketTable& table() {
  static sockets::SocketTable sockets(0, JSB_MAX_SOCKETS - 1);
  return sockets;
}

int gInitCount = 0;

int fail(int16_t* error, int berkeley) {
  if (error) *error = int16_t(berkeley);
  return -1;
}

int finish(Outcome outcome, int16_t* error) {
  if (outcome.result < 0) return fail(error, outcome.error);
  if (error) *error = 0;
  return outcome.result;
}

Socket* lookup(int s, int16_t* error) {
  Socket* found = table().find(s);
  if (!found) fail(error, sockets::kNotSocket);
  return found;
}

using sockets::writeAddress;

// The library's calls carry IPv4 only: an IPv6 record is refused as an
// unsupported family, so that a caller can say why rather than "bad
// address".
int readAddress(const SOCKADDR* address, int length, sockets::Address* out) {
  switch (sockets::readAddress(address, length, out, false)) {
    case sockets::ReadAddress::Fault:
    case sockets::ReadAddress::NoFamily: return sockets::kFault;
    case sockets::ReadAddress::WrongFamily: return sockets::kFamilyNotSupported;
    case sockets::ReadAddress::Read: break;
  }
  return 0;
}

// Whether the network software answers: [JSB] Installed in platform.ini,
// so that its absence can be tested.
bool networkPresent() {
  std::string ini = std::string(PlatformHomeDirectory()) + "/platform.ini";
  return GetPrivateProfileInt("JSB", "Installed", 1, ini.c_str()) != 0;
}

HOSTENT* keepHostRecord(const sockets::HostAnswer& answer) {
  thread_local std::vector<char> bytes;
  int needed = sockets::buildHostRecord(answer, nullptr, 0);
  bytes.assign(size_t(needed) + alignof(char*) * 2, 0);
  char* aligned = bytes.data();
  while (reinterpret_cast<uintptr_t>(aligned) % alignof(char*)) ++aligned;
  sockets::buildHostRecord(answer, aligned, needed);
  return reinterpret_cast<HOSTENT*>(aligned);
}

}  // namespace

JSB_EXPORT int INITSOCKETLIBRARY(void) {
  gInitCount += 1;
  return 0;
}

JSB_EXPORT int DEINITSOCKETLIBRARY(void) {
  if (gInitCount > 0 && --gInitCount == 0) {
    for (int i = 0; i < table().size(); ++i)
      if (table().at(i)) sockets::closeSocket(table(), table().first() + i);
  }
  return 0;
}

JSB_EXPORT int _SOCKET(int family, int type, int protocol, int16_t* error) {
  if (!networkPresent()) return fail(error, 50);
  // IPv4 only: the library's address record has no room for IPv6.
  if (family != AF_INET) return fail(error, sockets::kFamilyNotSupported);
  if (type != SOCK_STREAM && type != SOCK_DGRAM) return fail(error, sockets::kSocketTypeNotSupported);
  if (protocol != 0 && protocol != IPPROTO_TCP && protocol != 17) return fail(error, sockets::kProtocolNotSupported);
  return finish(sockets::createSocket(table(), type == SOCK_STREAM ? sockets::Kind::Stream : sockets::Kind::Datagram),
                error);
}

JSB_EXPORT int _ACCEPT(int s, SOCKADDR* address, int* length, int16_t* error) {
  Socket* socket = lookup(s, error);
  if (!socket) return -1;
  if (address && (!length || *length < int(sizeof(SOCKADDR_IN)))) return fail(error, sockets::kFault);
  sockets::Address peer;
  Outcome accepted = sockets::acceptSocket(table(), *socket, &peer);
  if (accepted.result >= 0) writeAddress(peer, address, length);
  return finish(accepted, error);
}

JSB_EXPORT int _BIND(int s, const SOCKADDR* address, int length, int16_t* error) {
  Socket* socket = lookup(s, error);
  if (!socket) return -1;
  sockets::Address at;
  if (int refused = readAddress(address, length, &at)) return fail(error, refused);
  return finish(sockets::bindSocket(*socket, at), error);
}

JSB_EXPORT int _CLOSESOCKET(int s, int16_t* error) {
  if (!lookup(s, error)) return -1;
  sockets::closeSocket(table(), s);
  if (error) *error = 0;
  return 0;
}

JSB_EXPORT int _CONNECT(int s, const SOCKADDR* address, int length, int16_t* error) {
  Socket* socket = lookup(s, error);
  if (!socket) return -1;
  sockets::Address to;
  if (int refused = readAddress(address, length, &to)) return fail(error, refused);
  Outcome connected = sockets::connectSocket(*socket, to);
  // Berkeley stacks answer "in progress" to the first non-blocking connect.
  if (connected.result < 0 && connected.error == sockets::kWouldBlock) connected.error = sockets::kInProgress;
  return finish(connected, error);
}

JSB_EXPORT int _FCNTL(int s, int command, int argument, int16_t* error) {
  Socket* socket = lookup(s, error);
  if (!socket) return -1;
  if (command == JSB_F_SETFL) return finish(sockets::setNonBlocking(*socket, (argument & JSB_FNDELAY) != 0), error);
  if (command == 3) {  // F_GETFL
    if (error) *error = 0;
    return socket->nonBlocking ? JSB_FNDELAY : 0;
  }
  return fail(error, sockets::kInvalid);
}

JSB_EXPORT int _GETSOCKNAME(int s, SOCKADDR* address, int* length, int16_t* error) {
  Socket* socket = lookup(s, error);
  if (!socket) return -1;
  if (!address || !length || *length < int(sizeof(SOCKADDR_IN))) return fail(error, sockets::kFault);
  sockets::Address at;
  Outcome named = sockets::socketName(*socket, &at, false);
  if (named.result >= 0) writeAddress(at, address, length);
  return finish(named, error);
}

JSB_EXPORT int _GETPEERNAME(int s, SOCKADDR* address, int* length, int16_t* error) {
  Socket* socket = lookup(s, error);
  if (!socket) return -1;
  if (!address || !length || *length < int(sizeof(SOCKADDR_IN))) return fail(error, sockets::kFault);
  sockets::Address at;
  Outcome named = sockets::socketName(*socket, &at, true);
  if (named.result >= 0) writeAddress(at, address, length);
  return finish(named, error);
}

JSB_EXPORT WORD HTONS(WORD value) { return WORD((value >> 8) | (value << 8)); }
JSB_EXPORT WORD NTOHS(WORD value) { return WORD((value >> 8) | (value << 8)); }

// Libraries before version 2.1 exported the conversion without the error
// argument; later ones export both.
JSB_EXPORT DWORD INET_ADDR(const char* text) { return sockets::parseDotted(text); }

JSB_EXPORT DWORD _INET_ADDR(const char* text, int16_t* error) {
  DWORD value = sockets::parseDotted(text);
  if (error) *error = value == INADDR_NONE ? int16_t(sockets::kInvalid) : 0;
  return value;
}

JSB_EXPORT int _LISTEN(int s, int backlog, int16_t* error) {
  Socket* socket = lookup(s, error);
  if (!socket) return -1;
  return finish(sockets::listenSocket(*socket, backlog), error);
}

JSB_EXPORT int _RECV(int s, char* buffer, int length, int flags, int16_t* error) {
  Socket* socket = lookup(s, error);
  if (!socket) return -1;
  return finish(sockets::receiveBytes(*socket, buffer, length, flags & MSG_OOB, flags & MSG_PEEK), error);
}

JSB_EXPORT int _SEND(int s, const char* buffer, int length, int flags, int16_t* error) {
  Socket* socket = lookup(s, error);
  if (!socket) return -1;
  return finish(sockets::sendBytes(*socket, buffer, length, flags & MSG_OOB), error);
}

JSB_EXPORT int _SETSOCKOPT(int s, int level, int option, const char* value, int length, int16_t* error) {
  Socket* socket = lookup(s, error);
  if (!socket) return -1;
  if (level != SOL_SOCKET && level != IPPROTO_TCP) return fail(error, sockets::kNoProtocolOption);
  if (level == SOL_SOCKET && option == SO_LINGER) {
    if (!value || length < int(sizeof(LINGER))) return fail(error, sockets::kFault);
    LINGER given;
    std::memcpy(&given, value, sizeof given);
    return finish(sockets::setLinger(*socket, given.l_onoff != 0, given.l_linger), error);
  }
  int number = 0;
  if (value && length >= int(sizeof(int32_t))) std::memcpy(&number, value, sizeof(int32_t));
  else if (value && length >= int(sizeof(int16_t))) {
    int16_t shortValue;
    std::memcpy(&shortValue, value, sizeof shortValue);
    number = shortValue;
  }
  sockets::Option mapped = sockets::Option::Ignored;
  if (level == SOL_SOCKET && option == SO_REUSEADDR) mapped = sockets::Option::ReuseAddress;
  else if (level == SOL_SOCKET && option == SO_KEEPALIVE) mapped = sockets::Option::KeepAlive;
  else if (level == SOL_SOCKET && option == SO_SNDBUF) mapped = sockets::Option::SendBuffer;
  else if (level == SOL_SOCKET && option == SO_RCVBUF) mapped = sockets::Option::ReceiveBuffer;
  return finish(sockets::setOption(*socket, mapped, number), error);
}

JSB_EXPORT int _SHUTDOWN(int s, int how, int16_t* error) {
  Socket* socket = lookup(s, error);
  if (!socket) return -1;
  return finish(sockets::shutdownSocket(*socket, how), error);
}

JSB_EXPORT int _SELECT(int count, DWORD* readable, DWORD* writable, DWORD* failed, const TIMEVAL* timeout,
                       int16_t* error) {
  if (count < 0 || count > JSB_MAX_SOCKETS) count = JSB_MAX_SOCKETS;
  std::vector<sockets::SelectItem> items;
  std::vector<int> numbers;
  for (int s = 0; s < count; ++s) {
    DWORD bit = DWORD(1) << s;
    bool r = readable && (*readable & bit), w = writable && (*writable & bit), e = failed && (*failed & bit);
    if (!r && !w && !e) continue;
    Socket* socket = table().find(s);
    if (!socket) return fail(error, sockets::kBadFile);
    items.push_back({socket->fd, r, w, e});
    numbers.push_back(s);
  }
  int timeoutMs = -1;
  if (timeout) {
    if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return fail(error, sockets::kInvalid);
    long long ms = (long long)timeout->tv_sec * 1000 + timeout->tv_usec / 1000;
    timeoutMs = ms > 0x7FFFFFFF ? 0x7FFFFFFF : int(ms);
  }
  Outcome selected = sockets::selectSockets(items, timeoutMs);
  if (selected.result < 0) return fail(error, selected.error);
  if (readable) *readable = 0;
  if (writable) *writable = 0;
  if (failed) *failed = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    DWORD bit = DWORD(1) << numbers[i];
    if (items[i].readyRead) *readable |= bit;
    if (items[i].readyWrite) *writable |= bit;
    if (items[i].readyExcept) *failed |= bit;
  }
  if (error) *error = 0;
  return selected.result;
}

JSB_EXPORT HOSTENT* _GETHOSTBYADDR(const char* address, int length, int type, int16_t* error) {
  if (!address || length != 4 || type != AF_INET) {
    fail(error, sockets::kInvalid);
    return nullptr;
  }
  DWORD value;
  std::memcpy(&value, address, 4);
  sockets::HostAnswer answer;
  int failure = sockets::lookupAddress(value, &answer);
  if (failure) {
    fail(error, failure);
    return nullptr;
  }
  if (error) *error = 0;
  return keepHostRecord(answer);
}

#ifndef JSB_WITHOUT_PGETHOSTBYNAME
JSB_EXPORT HOSTENT* _PGETHOSTBYNAME(const char* name, int16_t* error) {
  sockets::HostAnswer answer;
  int failure = sockets::lookupName(name, &answer);
  if (failure) {
    fail(error, failure);
    return nullptr;
  }
  if (error) *error = 0;
  return keepHostRecord(answer);
}
#endif
