#include "listing_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace listing_test {

namespace {

constexpr int kWaitMs = 5000;

bool readable(int socket) {
  pollfd p{socket, POLLIN, 0};
  return ::poll(&p, 1, kWaitMs) == 1;
}

}  // namespace

ListingPeer::ListingPeer(std::string listing, std::string directory, std::set<std::string> directories)
    : listing_(std::move(listing)), directory_(std::move(directory)), directories_(std::move(directories)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(listener_, 1) == 0 &&
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size) == 0)
    port_ = ntohs(at.sin_port);
  thread_ = std::thread([this] { run(); });
}

ListingPeer::~ListingPeer() {
  stop_ = true;
  thread_.join();
  if (control_ >= 0) ::close(control_);
  ::close(listener_);
}

std::vector<std::string> ListingPeer::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

bool ListingPeer::readLine(int socket, std::string& line) {
  for (;;) {
    const size_t end = pending_.find("\r\n");
    if (end != std::string::npos) {
      line = pending_.substr(0, end);
      pending_.erase(0, end + 2);
      return true;
    }
    if (stop_ || !readable(socket)) return false;
    char buffer[512];
    const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    pending_.append(buffer, size_t(got));
  }
}

void ListingPeer::reply(const std::string& text) {
  const std::string line = text + "\r\n";
  (void)!::send(control_, line.data(), line.size(), MSG_NOSIGNAL);
}

void ListingPeer::sendListing() {
  unsigned a, b, c, d, high, low;
  if (std::sscanf(lastPort_.c_str(), "PORT %u,%u,%u,%u,%u,%u", &a, &b, &c, &d, &high, &low) != 6) {
    reply("425 No data connection.");
    return;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(a << 24 | b << 16 | c << 8 | d);
  to.sin_port = htons(uint16_t(high << 8 | low));
  const int data = ::socket(AF_INET, SOCK_STREAM, 0);
  reply("150 Here comes the listing.");
  if (::connect(data, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
    (void)!::send(data, listing_.data(), listing_.size(), MSG_NOSIGNAL);
  ::close(data);
  reply("226 Done.");
}

void ListingPeer::run() {
  if (!readable(listener_)) return;
  control_ = ::accept(listener_, nullptr, nullptr);
  if (control_ < 0) return;
  reply("220 Listing peer ready.");
  std::string line;
  while (readLine(control_, line)) {
    {
      std::lock_guard lock(mutex_);
      commands_.push_back(line);
    }
    if (line.rfind("PORT ", 0) == 0) {
      lastPort_ = line;
      reply("200 PORT command successful.");
    } else if (line.rfind("LIST", 0) == 0 || line.rfind("NLST", 0) == 0) {
      sendListing();
    } else if (line == "PWD" || line == "XPWD") {
      reply("257 \"" + directory_ + "\" is the current directory.");
    } else if (line.rfind("CWD ", 0) == 0) {
      const std::string to = line.substr(4);
      reply(to == directory_ || directories_.count(to) ? "250 Directory changed." : "550 Not a directory.");
    } else if (line.rfind("TYPE", 0) == 0 || line.rfind("ABOR", 0) == 0) {
      reply("200 Ok.");
    } else {
      reply("500 Unknown command.");
    }
  }
}

}  // namespace listing_test
