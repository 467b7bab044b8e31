// A connection of the stand-in manager over a POSIX socket.
#include "dosnet/dosnet_connection.h"

#include <platform/user.h>

#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dosnet {

namespace {

constexpr int kListenBacklog = 1;
constexpr int kCloseFlushMs = 5000;  // an orderly close sends what is queued, bounded
constexpr BYTE kIac = 0xFF, kInterruptProcess = 0xF4, kDataMark = 0xF2;

int nonBlockingSocket() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  return fd;
}

// A dotted address, or the first IPv4 address of a name; 0 when none.
bool resolve(const char* host, in_addr* address) {
  if (::inet_aton(host, address)) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
  *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);
  return true;
}

}  // namespace

BYTE statusFromErrno(int error) {
  switch (error) {
    case ENOBUFS:
    case ENOMEM:
    case EMFILE:
    case ENFILE: return DOSNET_NO_RESOURCES;
    case ECONNRESET:
    case EPIPE:
    case ECONNABORTED:
    case ETIMEDOUT: return DOSNET_CIRCUIT_FAILED;
    default: return DOSNET_BAD_REQUEST;
  }
}

BYTE Connection::fail(int error) {
  BYTE status = statusFromErrno(error);
  close(true);
  state_ = DOSNET_STATE_FAILED;
  return status;
}

void Connection::established() {
  state_ = DOSNET_STATE_ESTABLISHED;
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) == 0) localAddress_ = local.sin_addr.s_addr;
}

BYTE Connection::openActive(const char* host, WORD port) {
  close(true);
  passive_ = false;
  in_addr address{};
  if (!resolve(host, &address)) return DOSNET_HOST_NOT_FOUND;
  fd_ = nonBlockingSocket();
  if (fd_ < 0) return fail(errno);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr = address;
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
    established();
    return DOSNET_OK;
  }
  if (errno == EINPROGRESS) {
    state_ = DOSNET_STATE_OPENING;
    return DOSNET_OK;
  }
  if (errno == ECONNREFUSED) {  // the state says it; the request itself went fine
    close(true);
    return DOSNET_OK;
  }
  return fail(errno);
}

BYTE Connection::bindPassive(WORD* port) {
  if (fd_ < 0) {
    passive_ = true;
    fd_ = nonBlockingSocket();
    if (fd_ < 0) return fail(errno);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) return fail(errno);
  }
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return fail(errno);
  *port = ntohs(local.sin_port);
  return DOSNET_OK;
}

BYTE Connection::listenPassive() {
  WORD port = 0;
  if (BYTE bound = bindPassive(&port)) return bound;
  if (::listen(fd_, kListenBacklog) != 0) return fail(errno);
  state_ = DOSNET_STATE_LISTENING;
  return DOSNET_OK;
}

BYTE Connection::refresh() {
  if (fd_ < 0) return DOSNET_OK;
  if (state_ == DOSNET_STATE_LISTENING) {
    int accepted = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) return fail(errno);
      PlatformWatchOnce(fd_, PLATFORM_WATCH_READ);
      return DOSNET_OK;
    }
    ::close(fd_);
    fd_ = accepted;
    established();
    return DOSNET_OK;
  }
  if (state_ == DOSNET_STATE_OPENING) {
    pollfd item{fd_, POLLOUT, 0};
    if (::poll(&item, 1, 0) <= 0) {
      PlatformWatchOnce(fd_, PLATFORM_WATCH_WRITE);
      return DOSNET_OK;
    }
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error == ECONNREFUSED) {
      close(true);
      return DOSNET_OK;
    }
    if (error) return fail(error);
    established();
    return DOSNET_OK;
  }
  return flush();
}

BYTE Connection::flush() {
  while (!queue_.empty() && fd_ >= 0) {
    ssize_t sent = ::send(fd_, queue_.data(), queue_.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        PlatformWatchOnce(fd_, PLATFORM_WATCH_WRITE);
        return DOSNET_OK;
      }
      return fail(errno);
    }
    queue_.erase(0, size_t(sent));
  }
  return DOSNET_OK;
}

BYTE Connection::read(BYTE* bytes, WORD capacity, WORD* count) {
  *count = 0;
  if (fd_ < 0 || state_ < DOSNET_STATE_ESTABLISHED || capacity == 0) return DOSNET_OK;
  if (inboxAt_ == inbox_.size()) {
    // Read ahead: the engine's buffers hold 1 KB, the socket gives more.
    inbox_.resize(kReceiveAheadBytes);
    inboxAt_ = 0;
    ssize_t got = ::recv(fd_, inbox_.data(), inbox_.size(), 0);
    inbox_.resize(got > 0 ? size_t(got) : 0);
    if (got == 0) {  // the peer closed in order and everything was read
      close(false);
      return DOSNET_OK;
    }
    if (got < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) return fail(errno);
      PlatformWatchOnce(fd_, PLATFORM_WATCH_READ);
      return DOSNET_OK;
    }
  }
  size_t taken = std::min<size_t>(capacity, inbox_.size() - inboxAt_);
  std::memcpy(bytes, inbox_.data() + inboxAt_, taken);
  inboxAt_ += taken;
  *count = WORD(taken);
  return DOSNET_OK;
}

BYTE Connection::write(const BYTE* bytes, WORD count, bool telnet, WORD* taken) {
  *taken = 0;
  if (fd_ < 0 || state_ < DOSNET_STATE_ESTABLISHED) return DOSNET_OK;
  // A full queue is sent first: a write that takes nothing must mean the
  // socket is full (and watched), or the caller would wait for nothing.
  if (queue_.size() + 2 > kSendQueueBytes)
    if (BYTE flushed = flush()) return flushed;
  if (!telnet) {
    // Data goes out in batches: a block of 1 KB per system call would cost
    // more than the bytes. What stays queued goes with the next request
    // that is not a write (the engine asks for the queued count at the end).
    size_t room = kSendQueueBytes - std::min(queue_.size(), kSendQueueBytes);
    *taken = WORD(std::min<size_t>(count, room));
    queue_.append(reinterpret_cast<const char*>(bytes), *taken);
    return queue_.size() >= kSendBatchBytes ? flush() : DOSNET_OK;
  }
  WORD i = 0;
  for (; i < count && queue_.size() + 2 <= kSendQueueBytes; ++i) {
    char c = char(bytes[i]);
    if (telnet && c == '\n' && lastWasCr_) {
      lastWasCr_ = false;
      continue;
    }
    lastWasCr_ = telnet && c == '\r';
    queue_ += c;
    if (lastWasCr_) queue_ += '\n';
  }
  *taken = i;
  return flush();
}

BYTE Connection::interrupt() {
  if (fd_ < 0 || state_ < DOSNET_STATE_ESTABLISHED) return DOSNET_OK;
  queue_ += char(kIac);
  queue_ += char(kInterruptProcess);
  return flush();
}

BYTE Connection::urgentMark() {
  if (fd_ < 0 || state_ < DOSNET_STATE_ESTABLISHED) return DOSNET_OK;
  if (BYTE flushed = flush()) return flushed;
  const char mark[] = {char(kIac), char(kDataMark)};
  // The urgent byte must follow what is queued; behind a full queue it
  // goes in line.
  if (!queue_.empty() || ::send(fd_, mark, 2, MSG_OOB | MSG_NOSIGNAL) != 2) {
    queue_.append(mark, 2);
    return flush();
  }
  return DOSNET_OK;
}

void Connection::close(bool reset) {
  if (fd_ < 0) {
    state_ = DOSNET_STATE_CLOSED;
    return;
  }
  if (reset) {
    linger hard{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  } else if (!queue_.empty()) {
    int flags = ::fcntl(fd_, F_GETFL);
    ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    timeval limit{kCloseFlushMs / 1000, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    ::send(fd_, queue_.data(), queue_.size(), MSG_NOSIGNAL);
  }
  ::close(fd_);
  fd_ = -1;
  queue_.clear();
  inbox_.clear();
  inboxAt_ = 0;
  lastWasCr_ = false;
  state_ = DOSNET_STATE_CLOSED;
}

}  // namespace dosnet
