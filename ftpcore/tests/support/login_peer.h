// A scripted FTP peer on 127.0.0.1 for the replies no real server can be
// made to give on demand: odd greetings, SYST and PWD texts, passthrough
// servers, account requests. It serves one connection on its own thread
// and records every command line it receives.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ftptest {

struct PeerReply {
  std::string verb;   // command word that selects the reply ("USER", "PWD")
  std::string lines;  // reply text; lines separated by "\n"
  // When set, sent over a data connection to the last PORT address between
  // the reply's first line and the rest.
  std::string data = {};
};

class LoginPeer {
 public:
  // Replies for the same verb are used in order; the last one repeats.
  LoginPeer(std::string greeting, std::vector<PeerReply> replies);
  ~LoginPeer();
  LoginPeer(const LoginPeer&) = delete;
  LoginPeer& operator=(const LoginPeer&) = delete;

  unsigned short port() const { return port_; }
  // The command lines received so far, without their line ends.
  std::vector<std::string> commands() const;

 private:
  void serve();
  const PeerReply& replyFor(const std::string& command);
  void answer(int fd, const std::string& command);
  void sendData(const std::string& data);

  std::string greeting_;
  std::vector<PeerReply> replies_;
  std::vector<bool> used_;
  int listener_ = -1;
  unsigned short port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  std::string lastPort_;
  PeerReply unknown_;
  std::thread thread_;
};

// The typical replies of a server that takes USER and PASS.
std::vector<PeerReply> plainLogin(const std::string& syst, const std::string& pwd);

}  // namespace ftptest
