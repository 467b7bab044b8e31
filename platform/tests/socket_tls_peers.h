// Loopback peers for the TLS tests that behave as no well-made peer does:
// each accepts one connection on a thread of its own and then answers a
// TLS handshake with plain text, drops it half-way, or offers only TLS
// versions older than 1.2. Every wait is bounded.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace tlstest {

enum class PeerFault {
  PlainText,     // answers with an FTP greeting instead of a record
  DropAtHello,   // reads the client's hello and closes
  OldProtocol,   // a TLS server that stops at TLS 1.1
  CutMidStream,  // a TLS server that sends "half a file" and closes without the closing alert
};

class FaultyPeer {
 public:
  // certificate and key serve the old-protocol server.
  FaultyPeer(PeerFault fault, const std::string& certificate, const std::string& key);
  ~FaultyPeer();
  FaultyPeer(const FaultyPeer&) = delete;
  FaultyPeer& operator=(const FaultyPeer&) = delete;

  unsigned short port() const { return port_; }  // host order

 private:
  void serve(PeerFault fault, std::string certificate, std::string key);

  int listener_ = -1;
  unsigned short port_ = 0;
  std::thread worker_;
};

}  // namespace tlstest
