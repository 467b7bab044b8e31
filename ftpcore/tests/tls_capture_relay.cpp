// The capturing relay of the TLS tests (see tls_capture_relay.h).
#include "tls_capture_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ftptest {

namespace {

constexpr int kPollMs = 100;
constexpr size_t kChunk = 65536;

}  // namespace

CaptureRelay::CaptureRelay(const char* listenAddress, unsigned short listenPort, unsigned short targetPort)
    : target_(targetPort) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(listenPort);
  ::inet_pton(AF_INET, listenAddress, &at.sin_addr);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener_, 4) != 0) return;
  socklen_t length = sizeof at;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length);
  port_ = ntohs(at.sin_port);
  worker_ = std::thread(&CaptureRelay::run, this);
}

CaptureRelay::~CaptureRelay() {
  stopping_ = true;
  if (worker_.joinable()) worker_.join();
  ::close(listener_);
}

std::string CaptureRelay::captured() const {
  std::lock_guard lock(mutex_);
  return captured_;
}

void CaptureRelay::run() {
  while (!stopping_) {
    pollfd ready{listener_, POLLIN, 0};
    if (::poll(&ready, 1, kPollMs) != 1) continue;
    int client = ::accept(listener_, nullptr, nullptr);
    if (client >= 0) forward(client);
  }
}

void CaptureRelay::forward(int client) {
  int server = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(target_);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(server, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(server);
    ::close(client);
    return;
  }
  int ends[2] = {client, server};
  bool open[2] = {true, true};
  std::string chunk(kChunk, '\0');
  while (!stopping_ && (open[0] || open[1])) {
    pollfd ready[2] = {{ends[0], short(open[0] ? POLLIN : 0), 0}, {ends[1], short(open[1] ? POLLIN : 0), 0}};
    if (::poll(ready, 2, kPollMs) <= 0) continue;
    for (int side = 0; side < 2; ++side) {
      if (!open[side] || !(ready[side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = ::recv(ends[side], chunk.data(), chunk.size(), 0);
      if (got <= 0) {
        open[side] = false;
        ::shutdown(ends[1 - side], SHUT_WR);
        continue;
      }
      {
        std::lock_guard lock(mutex_);
        captured_.append(chunk.data(), size_t(got));
      }
      for (ssize_t sent = 0; sent < got;) {
        ssize_t n = ::send(ends[1 - side], chunk.data() + sent, size_t(got - sent), MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += n;
      }
    }
  }
  ::close(client);
  ::close(server);
}

}  // namespace ftptest
