// The socket calls of the Windows Sockets module, exported under the names
// that callers bind. Errors are kept for WSAGETLASTERROR as 10000 plus the
// Berkeley number.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "socket_addresses.h"
#include "winsock_state.h"
#include "winsock_tls_hooks.h"

#define WINSOCK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using sockets::Outcome;
using sockets::Socket;

int finish(Outcome outcome) {
  if (outcome.result < 0) return winsock::failWith(outcome.error);
  return outcome.result;
}

Socket* lookup(SOCKET s) {
  Socket* found = winsock::table().find(s);
  if (!found) winsock::failWith(sockets::kNotSocket);
  return found;
}

using sockets::writeAddress;

// The caller's address record, or the call's error (the record too short
// or of no family, or of the other family than the socket).
int readAddress(const Socket& socket, const SOCKADDR* address, int length, sockets::Address* out) {
  switch (sockets::readAddress(address, length, out, true)) {
    case sockets::ReadAddress::Fault:
    case sockets::ReadAddress::NoFamily: return sockets::kFault;
    case sockets::ReadAddress::WrongFamily: return sockets::kFamilyNotSupported;
    case sockets::ReadAddress::Read: break;
  }
  return out->v6 == socket.v6 ? 0 : sockets::kFamilyNotSupported;
}

// Whether the caller's record has room for an address of the socket.
bool roomFor(const Socket& socket, const int* length) { return length && *length >= sockets::addressLength(socket.v6); }

sockets::Option optionFor(int level, int option) {
  if (level == IPPROTO_TCP) return option == 1 ? sockets::Option::NoDelay : sockets::Option::Ignored;
  switch (option) {
    case SO_REUSEADDR: return sockets::Option::ReuseAddress;
    case SO_KEEPALIVE: return sockets::Option::KeepAlive;
    case SO_OOBINLINE: return sockets::Option::OutOfBandInline;
    case SO_SNDBUF: return sockets::Option::SendBuffer;
    case SO_RCVBUF: return sockets::Option::ReceiveBuffer;
    default: return sockets::Option::Ignored;
  }
}

int readOptionValue(const char* value, int length) {
  if (length >= int(sizeof(int32_t))) {
    int32_t v;
    std::memcpy(&v, value, sizeof v);
    return v;
  }
  int16_t v;
  std::memcpy(&v, value, sizeof v);
  return v;
}

// Host records of the synchronous lookups live per thread until the next.
HOSTENT* keepHostRecord(const sockets::HostAnswer& answer) {
  thread_local std::vector<char*> storage(1, nullptr);
  thread_local std::vector<char> bytes;
  int needed = sockets::buildHostRecord(answer, nullptr, 0);
  // Room for alignment: the record holds pointers.
  bytes.assign(size_t(needed) + alignof(char*) * 2, 0);
  char* aligned = bytes.data();
  while (reinterpret_cast<uintptr_t>(aligned) % alignof(char*)) ++aligned;
  sockets::buildHostRecord(answer, aligned, needed);
  return reinterpret_cast<HOSTENT*>(aligned);
}

}  // namespace

// SOCKET is also the name of the type, so the call gets its export name
// through an assembler label.
extern "C" __attribute__((visibility("default"))) SOCKET winsockSocket(int family, int type,
                                                                       int protocol) __asm__("SOCKET");
SOCKET winsockSocket(int family, int type, int protocol) {
  if (!winsock::started()) return SOCKET(winsock::failWith(WSANOTINITIALISED - 10000));
  if (family != AF_INET && family != AF_INET6) return SOCKET(winsock::failWith(sockets::kFamilyNotSupported));
  if (type != SOCK_STREAM && type != SOCK_DGRAM) return SOCKET(winsock::failWith(sockets::kSocketTypeNotSupported));
  if (protocol != 0 && protocol != IPPROTO_TCP && protocol != 17)
    return SOCKET(winsock::failWith(sockets::kProtocolNotSupported));
  Outcome made = sockets::createSocket(winsock::table(),
                                       type == SOCK_STREAM ? sockets::Kind::Stream : sockets::Kind::Datagram,
                                       family == AF_INET6);
  if (made.result < 0) return SOCKET(winsock::failWith(made.error));
  return SOCKET(made.result);
}

WINSOCK_EXPORT SOCKET ACCEPT(SOCKET s, SOCKADDR* address, int* length) {
  Socket* socket = lookup(s);
  if (!socket) return INVALID_SOCKET;
  if (address && !roomFor(*socket, length)) return SOCKET(winsock::failWith(sockets::kFault));
  sockets::Address peer;
  Outcome accepted = sockets::acceptSocket(winsock::table(), *socket, &peer);
  socket = winsock::table().find(s);  // the table may have grown
  if (socket && socket->events) {
    socket->armed |= socket->events & FD_ACCEPT;
    winsock::refreshWatch(*socket);
  }
  if (accepted.result < 0) return SOCKET(winsock::failWith(accepted.error));
  writeAddress(peer, address, length);
  // A socket accepted from one under asynchronous selection inherits it.
  if (socket && socket->events) {
    Socket* made = winsock::table().find(accepted.result);
    sockets::setNonBlocking(*made, true);
  }
  return SOCKET(accepted.result);
}

WINSOCK_EXPORT int BIND(SOCKET s, const SOCKADDR* address, int length) {
  Socket* socket = lookup(s);
  if (!socket) return SOCKET_ERROR;
  sockets::Address at;
  if (int error = readAddress(*socket, address, length, &at)) return winsock::failWith(error);
  return finish(sockets::bindSocket(*socket, at));
}

WINSOCK_EXPORT int CLOSESOCKET(SOCKET s) {
  if (!lookup(s)) return SOCKET_ERROR;
  winsock::tls::forget(s);
  sockets::closeSocket(winsock::table(), s);
  return 0;
}

WINSOCK_EXPORT int CONNECT(SOCKET s, const SOCKADDR* address, int length) {
  Socket* socket = lookup(s);
  if (!socket) return SOCKET_ERROR;
  sockets::Address to;
  if (int error = readAddress(*socket, address, length, &to)) return winsock::failWith(error);
  return finish(sockets::connectSocket(*socket, to));
}

WINSOCK_EXPORT int IOCTLSOCKET(SOCKET s, LONG command, DWORD* argument) {
  Socket* socket = lookup(s);
  if (!socket) return SOCKET_ERROR;
  if (!argument) return winsock::failWith(sockets::kFault);
  if (command == FIONBIO) {
    // A socket under asynchronous selection stays non-blocking.
    if (*argument == 0 && socket->events) return winsock::failWith(sockets::kInvalid);
    return finish(sockets::setNonBlocking(*socket, *argument != 0));
  }
  if (command == FIONREAD) {
    // Under TLS the decrypted bytes count; without them, raw bytes still
    // say that a read may bring some, which a caller deciding whether to
    // read at all must learn (they may be half a record, or a ticket).
    Outcome count = sockets::bytesReadable(*socket);
    if (winsock::tls::started(s) && (winsock::tls::pendingBytes(s) > 0 || count.result < 0))
      count = Outcome{winsock::tls::pendingBytes(s), 0};
    if (count.result < 0) return winsock::failWith(count.error);
    *argument = DWORD(count.result);
    return 0;
  }
  return winsock::failWith(sockets::kInvalid);
}

WINSOCK_EXPORT int GETSOCKNAME(SOCKET s, SOCKADDR* address, int* length) {
  Socket* socket = lookup(s);
  if (!socket) return SOCKET_ERROR;
  if (!address || !roomFor(*socket, length)) return winsock::failWith(sockets::kFault);
  sockets::Address at;
  Outcome named = sockets::socketName(*socket, &at, false);
  if (named.result < 0) return winsock::failWith(named.error);
  writeAddress(at, address, length);
  return 0;
}

WINSOCK_EXPORT int GETPEERNAME(SOCKET s, SOCKADDR* address, int* length) {
  Socket* socket = lookup(s);
  if (!socket) return SOCKET_ERROR;
  if (!address || !roomFor(*socket, length)) return winsock::failWith(sockets::kFault);
  sockets::Address at;
  Outcome named = sockets::socketName(*socket, &at, true);
  if (named.result < 0) return winsock::failWith(named.error);
  writeAddress(at, address, length);
  return 0;
}

WINSOCK_EXPORT WORD HTONS(WORD value) { return WORD((value >> 8) | (value << 8)); }
WINSOCK_EXPORT WORD NTOHS(WORD value) { return WORD((value >> 8) | (value << 8)); }
WINSOCK_EXPORT DWORD HTONL(DWORD value) { return __builtin_bswap32(value); }
WINSOCK_EXPORT DWORD NTOHL(DWORD value) { return __builtin_bswap32(value); }

WINSOCK_EXPORT DWORD INET_ADDR(const char* text) { return sockets::parseDotted(text); }

WINSOCK_EXPORT char* INET_NTOA(DWORD address) {
  thread_local char text[16];
  const auto* b = reinterpret_cast<const BYTE*>(&address);
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return text;
}

WINSOCK_EXPORT int LISTEN(SOCKET s, int backlog) {
  Socket* socket = lookup(s);
  if (!socket) return SOCKET_ERROR;
  return finish(sockets::listenSocket(*socket, backlog));
}

WINSOCK_EXPORT int RECV(SOCKET s, char* buffer, int length, int flags) {
  Socket* socket = lookup(s);
  if (!socket) return SOCKET_ERROR;
  socket->armed |= socket->events & (FD_READ | FD_OOB | FD_CLOSE);
  winsock::refreshWatch(*socket);
  if (!winsock::tls::started(s))
    return finish(sockets::receiveBytes(*socket, buffer, length, flags & MSG_OOB, flags & MSG_PEEK));
  // Out-of-band bytes cannot exist inside TLS; a read takes plaintext.
  Outcome got = winsock::tls::receive(s, buffer, length, flags & MSG_PEEK);
  // Plaintext left inside TLS makes no descriptor readable: announce it.
  if (winsock::tls::pendingBytes(s) > 0) winsock::postNotice(s, FD_READ);
  return finish(got);
}

WINSOCK_EXPORT int SEND(SOCKET s, const char* buffer, int length, int flags) {
  Socket* socket = lookup(s);
  if (!socket) return SOCKET_ERROR;
  // Urgent bytes go inside TLS like any others: beside the records they
  // would break the stream.
  Outcome sent = winsock::tls::started(s) ? winsock::tls::send(s, buffer, length)
                                          : sockets::sendBytes(*socket, buffer, length, flags & MSG_OOB);
  // TLS arms what its handshake or record waits for itself: a send held
  // back by a read must not be woken by writability alone.
  if (sent.result < 0 && sent.error == sockets::kWouldBlock && !winsock::tls::started(s)) {
    socket->armed |= socket->events & FD_WRITE;
    winsock::refreshWatch(*socket);
  }
  return finish(sent);
}

WINSOCK_EXPORT int SETSOCKOPT(SOCKET s, int level, int option, const char* value, int length) {
  Socket* socket = lookup(s);
  if (!socket) return SOCKET_ERROR;
  if (level == IPPROTO_IPV6) {
    if (option != IPV6_V6ONLY) return winsock::failWith(sockets::kNoProtocolOption);
    if (!value || length < int(sizeof(int16_t))) return winsock::failWith(sockets::kFault);
    return finish(sockets::setOption(*socket, sockets::Option::V6Only, readOptionValue(value, length)));
  }
  if (level != SOL_SOCKET && level != IPPROTO_TCP) return winsock::failWith(sockets::kNoProtocolOption);
  if (level == SOL_SOCKET && option == SO_LINGER) {
    if (!value || length < int(sizeof(LINGER))) return winsock::failWith(sockets::kFault);
    LINGER given;
    std::memcpy(&given, value, sizeof given);
    return finish(sockets::setLinger(*socket, given.l_onoff != 0, given.l_linger));
  }
  if (!value || length < int(sizeof(int16_t))) return winsock::failWith(sockets::kFault);
  return finish(sockets::setOption(*socket, optionFor(level, option), readOptionValue(value, length)));
}

WINSOCK_EXPORT int SHUTDOWN(SOCKET s, int how) {
  Socket* socket = lookup(s);
  if (!socket) return SOCKET_ERROR;
  if (how != 0 && winsock::tls::started(s)) winsock::tls::closeAlert(s);
  return finish(sockets::shutdownSocket(*socket, how));
}

WINSOCK_EXPORT int SELECT(int, WSAFDSET* readable, WSAFDSET* writable, WSAFDSET* failed, const TIMEVAL* timeout) {
  std::vector<sockets::SelectItem> items;
  std::vector<SOCKET> numbers;
  std::vector<bool> decrypted;  // plaintext waiting inside TLS
  auto add = [&](WSAFDSET* set, int which) -> bool {
    if (!set) return true;
    if (set->fd_count > WSA_FD_SETSIZE) return false;
    for (WORD i = 0; i < set->fd_count; ++i) {
      Socket* socket = winsock::table().find(set->fd_array[i]);
      if (!socket) return false;
      size_t at = 0;
      while (at < numbers.size() && numbers[at] != set->fd_array[i]) ++at;
      if (at == numbers.size()) {
        numbers.push_back(set->fd_array[i]);
        items.push_back({socket->fd, false, false, false});
        decrypted.push_back(winsock::tls::pendingBytes(set->fd_array[i]) > 0);
      }
      (which == 0 ? items[at].read : which == 1 ? items[at].write : items[at].except) = true;
    }
    return true;
  };
  if (!add(readable, 0) || !add(writable, 1) || !add(failed, 2)) return winsock::failWith(sockets::kNotSocket);
  int timeoutMs = -1;
  if (timeout) {
    if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return winsock::failWith(sockets::kInvalid);
    long long ms = (long long)timeout->tv_sec * 1000 + timeout->tv_usec / 1000;
    timeoutMs = ms > 0x7FFFFFFF ? 0x7FFFFFFF : int(ms);
  }
  bool anyDecrypted = false;
  for (size_t i = 0; i < items.size(); ++i) anyDecrypted = anyDecrypted || (decrypted[i] && items[i].read);
  Outcome selected = sockets::selectSockets(items, anyDecrypted ? 0 : timeoutMs);
  if (selected.result < 0) return winsock::failWith(selected.error);
  for (size_t i = 0; i < items.size(); ++i) {
    if (!decrypted[i] || !items[i].read || items[i].readyRead) continue;
    items[i].readyRead = true;
    selected.result += 1;
  }
  auto keep = [&](WSAFDSET* set, int which) {
    if (!set) return;
    WORD kept = 0;
    for (WORD i = 0; i < set->fd_count; ++i) {
      size_t at = 0;
      while (numbers[at] != set->fd_array[i]) ++at;
      bool ready = which == 0 ? items[at].readyRead : which == 1 ? items[at].readyWrite : items[at].readyExcept;
      if (ready) set->fd_array[kept++] = set->fd_array[i];
    }
    set->fd_count = kept;
  };
  keep(readable, 0);
  keep(writable, 1);
  keep(failed, 2);
  return selected.result;
}

extern "C" __attribute__((visibility("default"))) int winsockFdIsSet(SOCKET s, WSAFDSET* set) __asm__("__WSAFDISSET");
int winsockFdIsSet(SOCKET s, WSAFDSET* set) {
  if (!set) return 0;
  for (WORD i = 0; i < set->fd_count && i < WSA_FD_SETSIZE; ++i)
    if (set->fd_array[i] == s) return 1;
  return 0;
}

WINSOCK_EXPORT HOSTENT* GETHOSTBYNAME(const char* name) {
  sockets::HostAnswer answer;
  int error = sockets::lookupName(name, &answer);
  if (error) {
    winsock::setLastError(10000 + error);
    return nullptr;
  }
  return keepHostRecord(answer);
}

WINSOCK_EXPORT HOSTENT* GETHOSTBYADDR(const char* address, int length, int type) {
  if (!address || length != 4 || type != AF_INET) {
    winsock::setLastError(WSAEINVAL);
    return nullptr;
  }
  DWORD value;
  std::memcpy(&value, address, 4);
  sockets::HostAnswer answer;
  int error = sockets::lookupAddress(value, &answer);
  if (error) {
    winsock::setLastError(10000 + error);
    return nullptr;
  }
  return keepHostRecord(answer);
}

WINSOCK_EXPORT int GETHOSTNAME(char* buffer, int capacity) {
  int error = sockets::hostName(buffer, capacity);
  return error ? winsock::failWith(error) : 0;
}
