// POSIX implementation of the shared socket layer (see posix_sockets.h).
#include "posix_sockets.h"

#include <platform/user.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sockets {
namespace {

Outcome failed(int berkeley) { return {-1, berkeley}; }
Outcome fromErrno() { return failed(berkeleyError(errno)); }
Outcome succeeded(int value = 0) { return {value, 0}; }
bool wouldBlockErrno() { return errno == EWOULDBLOCK || errno == EAGAIN || errno == EINPROGRESS; }

// Errors with which the connection itself has ended, as opposed to a bad
// call or a shortage that the next call may not meet.
bool endsConnection(int hostErrno) {
  switch (hostErrno) {
    case ECONNRESET:
    case ECONNABORTED:
    case ENETRESET:
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH: return true;
    default: return false;
  }
}

// A failed transfer call: an error that ended the connection is kept for
// every later call on the socket.
Outcome transferFailed(Socket& s) {
  Outcome outcome = fromErrno();
  if (endsConnection(errno)) s.connectionError = outcome.error;
  return outcome;
}

// The host's record for an address, and its length.
struct HostAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
  sockaddr* get() { return reinterpret_cast<sockaddr*>(&storage); }
};

HostAddress toHost(const Address& address) {
  HostAddress host;
  if (address.v6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&host.storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = address.port;
    in6->sin6_flowinfo = address.flowInfo;
    std::memcpy(&in6->sin6_addr, address.address6, sizeof address.address6);
    in6->sin6_scope_id = address.scope;
    host.length = sizeof(sockaddr_in6);
  } else {
    auto* in = reinterpret_cast<sockaddr_in*>(&host.storage);
    in->sin_family = AF_INET;
    in->sin_port = address.port;
    in->sin_addr.s_addr = address.address;
    host.length = sizeof(sockaddr_in);
  }
  return host;
}

Address fromHost(const sockaddr_storage& storage) {
  Address address;
  if (storage.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
    address.v6 = true;
    address.port = in6->sin6_port;
    address.flowInfo = in6->sin6_flowinfo;
    std::memcpy(address.address6, &in6->sin6_addr, sizeof address.address6);
    address.scope = in6->sin6_scope_id;
  } else if (storage.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&storage);
    address.address = in->sin_addr.s_addr;
    address.port = in->sin_port;
  }
  return address;
}

int lookupError(int gaiError) {
  switch (gaiError) {
    case EAI_NONAME: return kHostNotFound;
    case EAI_AGAIN: return kTryAgain;
#ifdef EAI_NODATA
    case EAI_NODATA: return kNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return kNoData;
#endif
    default: return kNoRecovery;
  }
}

}  // namespace

int berkeleyError(int hostErrno) {
  struct Pair {
    int host;
    int berkeley;
  };
  static constexpr Pair kMap[] = {
      {EINTR, 4},
      {EBADF, 9},
      {EACCES, 13},
      {EFAULT, 14},
      {EINVAL, 22},
      {EMFILE, 24},
      {ENFILE, 24},
      {EWOULDBLOCK, 35},
      {EINPROGRESS, 36},
      {EALREADY, 37},
      {ENOTSOCK, 38},
      {EDESTADDRREQ, 39},
      {EMSGSIZE, 40},
      {EPROTOTYPE, 41},
      {ENOPROTOOPT, 42},
      {EPROTONOSUPPORT, 43},
      {ESOCKTNOSUPPORT, 44},
      {EOPNOTSUPP, 45},
      {EPFNOSUPPORT, 46},
      {EAFNOSUPPORT, 47},
      {EADDRINUSE, 48},
      {EADDRNOTAVAIL, 49},
      {ENETDOWN, 50},
      {ENETUNREACH, 51},
      {ENETRESET, 52},
      {ECONNABORTED, 53},
      {ECONNRESET, 54},
      {EPIPE, 54},
      {ENOBUFS, 55},
      {ENOMEM, 55},
      {EISCONN, 56},
      {ENOTCONN, 57},
      {ESHUTDOWN, 58},
      {ETOOMANYREFS, 59},
      {ETIMEDOUT, 60},
      {ECONNREFUSED, 61},
      {ELOOP, 62},
      {ENAMETOOLONG, 63},
      {EHOSTDOWN, 64},
      {EHOSTUNREACH, 65},
  };
  for (const Pair& pair : kMap)
    if (pair.host == hostErrno) return pair.berkeley;
  return kInvalid;
}

SocketTable::SocketTable(int first, int last) : first_(first), slots_(size_t(last - first + 1)) {}

int SocketTable::insert(int fd) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    size_t index = (next_ + i) % slots_.size();
    if (slots_[index].fd < 0) {
      slots_[index] = Socket{};
      slots_[index].fd = fd;
      next_ = (index + 1) % slots_.size();
      return first_ + int(index);
    }
  }
  return -1;
}

Socket* SocketTable::find(int number) {
  if (number < first_ || number >= first_ + int(slots_.size())) return nullptr;
  Socket& slot = slots_[size_t(number - first_)];
  return slot.fd < 0 ? nullptr : &slot;
}

void SocketTable::erase(int number) {
  if (Socket* s = find(number)) *s = Socket{};
}

Outcome createSocket(SocketTable& table, Kind kind, bool v6) {
  int fd = ::socket(v6 ? AF_INET6 : AF_INET, (kind == Kind::Stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
  if (fd < 0) return fromErrno();
  int number = table.insert(fd);
  if (number < 0) {
    ::close(fd);
    return failed(kTooManyFiles);
  }
  table.find(number)->v6 = v6;
  return succeeded(number);
}

Outcome setNonBlocking(Socket& s, bool on) {
  int flags = ::fcntl(s.fd, F_GETFL);
  if (flags < 0 || ::fcntl(s.fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) < 0) return fromErrno();
  s.nonBlocking = on;
  return succeeded();
}

Outcome bindSocket(Socket& s, Address address) {
  if (address.v6 != s.v6) return failed(kFamilyNotSupported);
  HostAddress host = toHost(address);
  if (::bind(s.fd, host.get(), host.length) < 0) return fromErrno();
  return succeeded();
}

Outcome connectSocket(Socket& s, Address address) {
  if (address.v6 != s.v6) return failed(kFamilyNotSupported);
  HostAddress host = toHost(address);
  if (::connect(s.fd, host.get(), host.length) == 0) return succeeded();
  if (errno == EINPROGRESS || errno == EALREADY) {
    bool first = errno == EINPROGRESS;
    s.connecting = true;
    PlatformWatchOnce(s.fd, PLATFORM_WATCH_WRITE);
    // Windows Sockets answers "would block" to a non-blocking connect.
    return failed(first ? kWouldBlock : kAlready);
  }
  if (errno == EISCONN && s.connecting) {
    s.connecting = false;
    return failed(56);
  }
  return fromErrno();
}

Outcome listenSocket(Socket& s, int backlog) {
  if (::listen(s.fd, backlog < 1 ? 1 : backlog) < 0) return fromErrno();
  s.listening = true;
  return succeeded();
}

Outcome acceptSocket(SocketTable& table, Socket& s, Address* peer) {
  sockaddr_storage host{};
  socklen_t length = sizeof host;
  int fd = ::accept4(s.fd, reinterpret_cast<sockaddr*>(&host), &length, SOCK_CLOEXEC);
  if (fd < 0) {
    if (wouldBlockErrno()) {
      PlatformWatchOnce(s.fd, PLATFORM_WATCH_READ);
      return failed(kWouldBlock);
    }
    return fromErrno();
  }
  int number = table.insert(fd);
  if (number < 0) {
    ::close(fd);
    return failed(kTooManyFiles);
  }
  table.find(number)->v6 = s.v6;
  if (peer) *peer = fromHost(host);
  return succeeded(number);
}

Outcome receiveBytes(Socket& s, char* buffer, int length, bool outOfBand, bool peek) {
  if (!buffer || length < 0) return failed(kFault);
  if (s.connectionError) return failed(s.connectionError);
  ssize_t got = ::recv(s.fd, buffer, size_t(length), (outOfBand ? MSG_OOB : 0) | (peek ? MSG_PEEK : 0));
  if (got < 0) {
    if (wouldBlockErrno()) {
      PlatformWatchOnce(s.fd, PLATFORM_WATCH_READ);
      return failed(kWouldBlock);
    }
    return transferFailed(s);
  }
  return succeeded(int(got));
}

Outcome sendBytes(Socket& s, const char* buffer, int length, bool outOfBand) {
  if (!buffer || length < 0) return failed(kFault);
  if (s.connectionError) return failed(s.connectionError);
  ssize_t sent = ::send(s.fd, buffer, size_t(length), MSG_NOSIGNAL | (outOfBand ? MSG_OOB : 0));
  if (sent < 0) {
    if (wouldBlockErrno()) {
      PlatformWatchOnce(s.fd, PLATFORM_WATCH_WRITE);
      return failed(kWouldBlock);
    }
    return transferFailed(s);
  }
  return succeeded(int(sent));
}

// A kernel copy cannot refuse SIGPIPE on a closed connection the way send's
// MSG_NOSIGNAL does: the signal is held for the call, and one that the call
// raised is taken back, so that a host that did not ignore it lives on.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
  }
  ~PipeSignalHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  // Only when the signal was open before the call is a pending one ours.
  void takeBack() {
    if (sigismember(&before_, SIGPIPE)) return;
    int saved = errno;
    timespec none{};
    while (sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
    }
    errno = saved;
  }

 private:
  sigset_t pipe_{};
  sigset_t before_{};
};

Outcome sendFromFile(Socket& s, int fileFd, int length) {
  if (fileFd < 0 || length < 0) return failed(kBadFile);
  if (s.connectionError) return failed(s.connectionError);
  PipeSignalHeld held;
  ssize_t sent = ::sendfile(s.fd, fileFd, nullptr, size_t(length));
  if (sent < 0 && errno == EPIPE) held.takeBack();
  if (sent < 0) {
    if (wouldBlockErrno()) {
      PlatformWatchOnce(s.fd, PLATFORM_WATCH_WRITE);
      return failed(kWouldBlock);
    }
    return transferFailed(s);
  }
  return succeeded(int(sent));
}

Outcome socketName(Socket& s, Address* address, bool peer) {
  sockaddr_storage host{};
  socklen_t length = sizeof host;
  int rc = peer ? ::getpeername(s.fd, reinterpret_cast<sockaddr*>(&host), &length)
                : ::getsockname(s.fd, reinterpret_cast<sockaddr*>(&host), &length);
  if (rc < 0) return fromErrno();
  *address = fromHost(host);
  return succeeded();
}

Outcome setOption(Socket& s, Option option, int value) {
  int level = SOL_SOCKET;
  int name = 0;
  switch (option) {
    case Option::ReuseAddress: name = SO_REUSEADDR; break;
    case Option::KeepAlive: name = SO_KEEPALIVE; break;
    case Option::OutOfBandInline: name = SO_OOBINLINE; break;
    case Option::SendBuffer: name = SO_SNDBUF; break;
    case Option::ReceiveBuffer: name = SO_RCVBUF; break;
    case Option::NoDelay:
      level = IPPROTO_TCP;
      name = TCP_NODELAY;
      break;
    case Option::V6Only:
      if (!s.v6) return failed(kInvalid);
      level = IPPROTO_IPV6;
      name = IPV6_V6ONLY;
      break;
    case Option::Ignored: return succeeded();
  }
  if (::setsockopt(s.fd, level, name, &value, sizeof value) < 0) return fromErrno();
  return succeeded();
}

Outcome setLinger(Socket& s, bool on, int seconds) {
  linger host{on ? 1 : 0, seconds};
  if (::setsockopt(s.fd, SOL_SOCKET, SO_LINGER, &host, sizeof host) < 0) return fromErrno();
  return succeeded();
}

Outcome shutdownSocket(Socket& s, int how) {
  int hostHow = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
  if (::shutdown(s.fd, hostHow) < 0) return fromErrno();
  return succeeded();
}

Outcome bytesReadable(Socket& s) {
  int count = 0;
  if (::ioctl(s.fd, FIONREAD, &count) < 0) return fromErrno();
  return succeeded(count);
}

int pendingError(Socket& s) {
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return berkeleyError(errno);
  return error ? berkeleyError(error) : 0;
}

void closeSocket(SocketTable& table, int number) {
  Socket* s = table.find(number);
  if (!s) return;
  if (s->watchId) PlatformRemoveWatch(s->watchId);
  // A linger of zero on a blocking socket means a hard close; a longer
  // linger on a non-blocking socket must not hold the caller, so the close
  // happens as the kernel sees fit.
  ::close(s->fd);
  table.erase(number);
}

Outcome selectSockets(std::vector<SelectItem>& items, int timeoutMs) {
  std::vector<pollfd> polled;
  for (const SelectItem& item : items) {
    short events = 0;
    if (item.read) events |= POLLIN;
    if (item.write) events |= POLLOUT;
    if (item.except) events |= POLLPRI | POLLOUT;
    polled.push_back({item.fd, events, 0});
  }
  int ready = ::poll(polled.data(), nfds_t(polled.size()), timeoutMs);
  if (ready < 0) return fromErrno();
  int count = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    short r = polled[i].revents;
    SelectItem& item = items[i];
    item.readyRead = item.read && (r & (POLLIN | POLLHUP | POLLERR));
    item.readyWrite = item.write && (r & POLLOUT) && !(r & POLLERR);
    // A failed connect shows as an exception, as Windows Sockets reports it.
    item.readyExcept = item.except && (r & (POLLPRI | POLLERR));
    count += int(item.readyRead) + int(item.readyWrite) + int(item.readyExcept);
    if (ready == 0 && timeoutMs == 0) {
      UINT watch = (item.read ? PLATFORM_WATCH_READ : 0) | ((item.write || item.except) ? PLATFORM_WATCH_WRITE : 0);
      PlatformWatchOnce(item.fd, watch);
    }
  }
  return succeeded(count);
}

int lookupName(const char* name, HostAnswer* answer) {
  if (!name || !*name) return kHostNotFound;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  int rc = ::getaddrinfo(name, nullptr, &hints, &found);
  if (rc != 0) return lookupError(rc);
  answer->name = found->ai_canonname ? found->ai_canonname : name;
  answer->addresses.clear();
  for (addrinfo* a = found; a && answer->addresses.size() < 8; a = a->ai_next) {
    DWORD address = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
    bool seen = false;
    for (DWORD known : answer->addresses) seen = seen || known == address;
    if (!seen) answer->addresses.push_back(address);
  }
  ::freeaddrinfo(found);
  return answer->addresses.empty() ? kNoData : 0;
}

int lookupAddress(DWORD address, HostAnswer* answer) {
  sockaddr_in host{};
  host.sin_family = AF_INET;
  host.sin_addr.s_addr = address;
  char name[NI_MAXHOST];
  int rc = ::getnameinfo(reinterpret_cast<sockaddr*>(&host), sizeof host, name, sizeof name, nullptr, 0, NI_NAMEREQD);
  if (rc != 0) return lookupError(rc);
  answer->name = name;
  answer->addresses = {address};
  return 0;
}

int hostName(char* buffer, int capacity) {
  if (!buffer || capacity <= 0) return kFault;
  char name[256];
  if (::gethostname(name, sizeof name) < 0) return berkeleyError(errno);
  name[sizeof name - 1] = 0;
  if (int(std::strlen(name)) >= capacity) return kFault;
  std::memcpy(buffer, name, std::strlen(name) + 1);
  return 0;
}

DWORD parseDotted(const char* text) {
  if (!text) return 0xFFFFFFFFu;
  in_addr parsed{};
  // inet_aton takes exactly the historical forms, including the
  // trailing-garbage refusal.
  if (::inet_aton(text, &parsed) == 0) return 0xFFFFFFFFu;
  return parsed.s_addr;
}

int buildHostRecord(const HostAnswer& answer, char* buffer, int capacity) {
  // Layout: record | alias list (one null) | address list | addresses | name
  struct Record {
    char* h_name;
    char** h_aliases;
    int16_t h_addrtype;
    int16_t h_length;
    char** h_addr_list;
  };
  size_t count = answer.addresses.size();
  size_t listsAt = (sizeof(Record) + alignof(char*) - 1) / alignof(char*) * alignof(char*);
  size_t aliasBytes = sizeof(char*);
  size_t addrListBytes = (count + 1) * sizeof(char*);
  size_t addressesAt = listsAt + aliasBytes + addrListBytes;
  size_t nameAt = addressesAt + count * 4;
  size_t needed = nameAt + answer.name.size() + 1;
  if (!buffer || capacity < 0 || needed > size_t(capacity)) return int(needed);
  if (reinterpret_cast<uintptr_t>(buffer) % alignof(char*) != 0) return int(needed + alignof(char*));
  std::memset(buffer, 0, needed);
  auto* record = reinterpret_cast<Record*>(buffer);
  auto** aliases = reinterpret_cast<char**>(buffer + listsAt);
  auto** addrList = reinterpret_cast<char**>(buffer + listsAt + aliasBytes);
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(buffer + addressesAt + i * 4, &answer.addresses[i], 4);
    addrList[i] = buffer + addressesAt + i * 4;
  }
  addrList[count] = nullptr;
  aliases[0] = nullptr;
  std::memcpy(buffer + nameAt, answer.name.c_str(), answer.name.size() + 1);
  record->h_name = buffer + nameAt;
  record->h_aliases = aliases;
  record->h_addrtype = 2;
  record->h_length = 4;
  record->h_addr_list = addrList;
  return int(needed);
}

}  // namespace sockets
