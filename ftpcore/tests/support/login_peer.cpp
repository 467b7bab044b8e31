#include "support/login_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace ftptest {

namespace {

constexpr int kWaitMilliseconds = 10000;

bool waitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, kWaitMilliseconds) == 1;
}

void sendText(int fd, const std::string& lines) {
  std::string wire;
  size_t start = 0;
  while (start <= lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    wire += lines.substr(start, end - start) + "\r\n";
    start = end + 1;
  }
  ::send(fd, wire.data(), wire.size(), MSG_NOSIGNAL);
}

std::string verbOf(const std::string& command) {
  std::string verb = command.substr(0, command.find(' '));
  for (char& c : verb) c = char(std::toupper(static_cast<unsigned char>(c)));
  return verb;
}

}  // namespace

std::vector<PeerReply> plainLogin(const std::string& syst, const std::string& pwd) {
  return {{"USER", "331 Password required"},       {"PASS", "230 User logged in"}, {"SYST", syst}, {"PWD", pwd},
          {"ABOR", "225 ABOR command successful"}, {"QUIT", "221 Goodbye"}};
}

LoginPeer::LoginPeer(std::string greeting, std::vector<PeerReply> replies)
    : greeting_(std::move(greeting)), replies_(std::move(replies)), used_(replies_.size(), false) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(listener_, 1);
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoginPeer::~LoginPeer() {
  ::shutdown(listener_, SHUT_RDWR);
  thread_.join();
  ::close(listener_);
}

std::vector<std::string> LoginPeer::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

const PeerReply& LoginPeer::replyFor(const std::string& command) {
  std::string verb = verbOf(command);
  int last = -1;
  for (size_t i = 0; i < replies_.size(); ++i) {
    if (replies_[i].verb != verb) continue;
    if (!used_[i]) {
      used_[i] = true;
      return replies_[i];
    }
    last = int(i);
  }
  if (last >= 0) return replies_[size_t(last)];
  unknown_ = {verb, "500 " + verb + " not understood"};
  return unknown_;
}

void LoginPeer::sendData(const std::string& data) {
  unsigned a[6] = {};
  if (std::sscanf(lastPort_.c_str(), "%u,%u,%u,%u,%u,%u", &a[0], &a[1], &a[2], &a[3], &a[4], &a[5]) != 6) return;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(uint16_t(a[4] << 8 | a[5]));
  to.sin_addr.s_addr = htonl(a[0] << 24 | a[1] << 16 | a[2] << 8 | a[3]);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
    ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
  ::close(fd);
}

void LoginPeer::answer(int fd, const std::string& command) {
  if (verbOf(command) == "PORT") lastPort_ = command.substr(5);
  const PeerReply& reply = replyFor(command);
  if (reply.data.empty()) {
    sendText(fd, reply.lines);
    return;
  }
  size_t first = reply.lines.find('\n');
  sendText(fd, reply.lines.substr(0, first));
  sendData(reply.data);
  if (first != std::string::npos) sendText(fd, reply.lines.substr(first + 1));
}

void LoginPeer::serve() {
  if (!waitReadable(listener_)) return;
  int fd = ::accept(listener_, nullptr, nullptr);
  if (fd < 0) return;
  sendText(fd, greeting_);
  std::string pending;
  char buffer[512];
  while (waitReadable(fd)) {
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    pending.append(buffer, size_t(got));
    size_t end;
    bool quit = false;
    while ((end = pending.find("\r\n")) != std::string::npos) {
      std::string command = pending.substr(0, end);
      pending.erase(0, end + 2);
      {
        std::lock_guard lock(mutex_);
        commands_.push_back(command);
      }
      answer(fd, command);
      quit = quit || verbOf(command) == "QUIT";
    }
    if (quit) break;
  }
  ::close(fd);
}

}  // namespace ftptest
