#include "support/scripted_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace ftptest {

namespace {

constexpr int kStepMs = 5000;  // no step waits longer than this

bool ready(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, timeoutMs) > 0;
}

// "PORT h1,h2,h3,h4,p1,p2" as an address.
bool portAddress(const std::string& command, sockaddr_in* to) {
  unsigned h[4], p[2];
  if (std::sscanf(command.c_str(), "PORT %u,%u,%u,%u,%u,%u", &h[0], &h[1], &h[2], &h[3], &p[0], &p[1]) != 6)
    return false;
  *to = sockaddr_in{};
  to->sin_family = AF_INET;
  to->sin_addr.s_addr = htonl((h[0] << 24) | (h[1] << 16) | (h[2] << 8) | h[3]);
  to->sin_port = htons(uint16_t((p[0] << 8) | p[1]));
  return true;
}

}  // namespace

ScriptedPeer::ScriptedPeer(std::vector<Step> script) : script_(std::move(script)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 1) != 0) return;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { run(); });
}

ScriptedPeer::~ScriptedPeer() {
  {
    std::lock_guard lock(mutex_);
    releases_ += 1000;  // nothing waits for the test any more
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  for (int fd : {data_, passiveListener_, control_, listener_})
    if (fd >= 0) ::close(fd);
}

void ScriptedPeer::release() {
  std::unique_lock lock(mutex_);
  auto bound = std::chrono::milliseconds(kStepMs);
  if (!changed_.wait_for(lock, bound, [this] { return finished_ || parked_; }) || finished_) return;
  size_t target = parkedAt_ + 2;
  ++releases_;
  changed_.notify_all();
  changed_.wait_for(lock, bound, [this, target] { return finished_ || stepsDone_ >= target; });
}

std::vector<std::string> ScriptedPeer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool ScriptedPeer::followedScript() const {
  std::lock_guard lock(mutex_);
  return followed_;
}

void ScriptedPeer::run() {
  bool ok = ready(listener_, POLLIN, kStepMs) && (control_ = ::accept(listener_, nullptr, nullptr)) >= 0;
  for (size_t i = 0; ok && i < script_.size(); ++i) {
    ok = runStep(script_[i]);
    std::lock_guard lock(mutex_);
    stepsDone_ = i + 1;
    changed_.notify_all();
  }
  // Stay until the client goes, so that a close is always the client's
  // unless the script says otherwise.
  if (ok && control_ >= 0) {
    char sink[4096];
    while (ready(control_, POLLIN, kStepMs) && ::read(control_, sink, sizeof sink) > 0) {
    }
  }
  // Off the script the peer hangs up at once: a client left waiting for a
  // reply that never comes would sit out its whole session timeout, and
  // the test with it.
  if (!ok) {
    for (int* fd : {&data_, &control_})
      if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
      }
  }
  std::lock_guard lock(mutex_);
  if (!ok) followed_ = false;
  finished_ = true;
  changed_.notify_all();
}

namespace {

// PASV, EPSV and FEAT come unasked from a client that tries what a server may
// offer; a script that does not name them plays a server without them.
bool unscripted(const std::string& line, const std::string& expected) {
  for (const char* optional : {"PASV", "EPSV", "FEAT"})
    if (line == optional && expected.rfind(optional, 0) != 0) return true;
  return false;
}

}  // namespace

unsigned ScriptedPeer::listenForData() {
  if (passiveListener_ >= 0) ::close(passiveListener_);
  passiveListener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  if (::bind(passiveListener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(passiveListener_, 1) != 0)
    return 0;
  ::getsockname(passiveListener_, reinterpret_cast<sockaddr*>(&a), &length);
  return ntohs(a.sin_port);
}

bool ScriptedPeer::runStep(const Step& step) {
  switch (step.kind) {
    case Step::Send: return writeAll(step.text.data(), step.text.size());
    case Step::Expect: {
      std::string line;
      if (!readLine(&line)) return false;
      while (unscripted(line, step.text)) {
        static const char kNotImplemented[] = "502 Command not implemented.\r\n";
        if (!writeAll(kNotImplemented, sizeof kNotImplemented - 1) || !readLine(&line)) return false;
      }
      std::lock_guard lock(mutex_);
      received_.push_back(line);
      if (line.rfind("PORT", 0) == 0) lastPort_ = line;
      return line.rfind(step.text, 0) == 0;
    }
    case Step::Close:
      ::close(control_);
      control_ = -1;
      return true;
    case Step::Flood: {
      std::string block(4096, 'x');
      for (size_t sent = 0; sent < step.count; sent += block.size())
        if (!writeAll(block.data(), block.size())) return true;  // the client went away
      return true;
    }
    case Step::Repeat: {
      // Whole copies per write, so that the client sees them at full speed.
      std::string block;
      size_t perBlock = std::max<size_t>(1, 16384 / std::max<size_t>(1, step.text.size()));
      for (size_t i = 0; i < perBlock; ++i) block += step.text;
      for (size_t sent = 0; sent < step.count; sent += perBlock) {
        size_t copies = std::min(perBlock, step.count - sent);
        if (!writeAll(block.data(), copies * step.text.size())) return true;  // the client went away
      }
      return true;
    }
    case Step::ConnectData: {
      sockaddr_in to;
      if (!portAddress(lastPort_, &to)) return false;
      data_ = ::socket(AF_INET, SOCK_STREAM, 0);
      int small = 4096;  // a small window fills quickly, so a send stalls
      ::setsockopt(data_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
      return ::connect(data_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    case Step::OfferExtendedPassive: {
      unsigned port = listenForData();
      if (port == 0) return false;
      std::string reply = step.text;
      size_t at = reply.find("%p");
      if (at != std::string::npos) reply.replace(at, 2, std::to_string(port));
      reply += "\r\n";
      return writeAll(reply.data(), reply.size());
    }
    case Step::OfferPassive: {
      unsigned port = listenForData();
      if (port == 0) return false;
      std::string reply = "227 Entering Passive Mode (" + step.text + "," + std::to_string(port >> 8) + "," +
                          std::to_string(port & 0xFF) + ").\r\n";
      return writeAll(reply.data(), reply.size());
    }
    case Step::AcceptData:
      if (passiveListener_ < 0 || !ready(passiveListener_, POLLIN, kStepMs)) return false;
      data_ = ::accept(passiveListener_, nullptr, nullptr);
      return data_ >= 0;
    case Step::SendData: {
      std::string filler(4096, 'd');
      for (size_t sent = 0; sent < step.count;) {
        const char* from = step.text.empty() ? filler.data() : step.text.data() + sent;
        size_t part = step.text.empty() ? std::min(filler.size(), step.count - sent) : step.count - sent;
        if (data_ < 0 || !ready(data_, POLLOUT, kStepMs)) return false;
        ssize_t wrote = ::send(data_, from, part, MSG_NOSIGNAL);
        if (wrote <= 0) return false;
        sent += size_t(wrote);
      }
      return true;
    }
    case Step::EndData: {
      if (data_ < 0) return false;
      if (step.reset) {
        linger hard{1, 0};
        ::setsockopt(data_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      }
      ::close(data_);
      data_ = -1;
      return true;
    }
    case Step::AwaitRelease: {
      std::unique_lock lock(mutex_);
      parked_ = true;
      parkedAt_ = stepsDone_;
      changed_.notify_all();
      bool released = changed_.wait_for(lock, std::chrono::milliseconds(kStepMs), [this] { return releases_ > 0; });
      if (released) --releases_;
      parked_ = false;
      return released;
    }
  }
  return false;
}

bool ScriptedPeer::readLine(std::string* line) {
  for (;;) {
    size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      *line = pending_.substr(0, end);
      if (!line->empty() && line->back() == '\r') line->pop_back();
      pending_.erase(0, end + 1);
      return true;
    }
    char chunk[512];
    if (control_ < 0 || !ready(control_, POLLIN, kStepMs)) return false;
    ssize_t got = ::read(control_, chunk, sizeof chunk);
    if (got <= 0) return false;
    pending_.append(chunk, size_t(got));
  }
}

bool ScriptedPeer::writeAll(const char* bytes, size_t length) {
  size_t done = 0;
  while (done < length) {
    if (control_ < 0 || !ready(control_, POLLOUT, kStepMs)) return false;
    ssize_t wrote = ::send(control_, bytes + done, length - done, MSG_NOSIGNAL);
    if (wrote <= 0) return false;
    done += size_t(wrote);
  }
  return true;
}

}  // namespace ftptest
