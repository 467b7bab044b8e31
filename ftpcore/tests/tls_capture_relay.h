// A relay on a loopback address that forwards each connection it accepts
// to 127.0.0.1 and a port, one connection at a time, and keeps every byte
// that crosses it in either direction: what anyone on the wire would see.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace ftptest {

class CaptureRelay {
 public:
  // listenPort 0 takes a free one.
  CaptureRelay(const char* listenAddress, unsigned short listenPort, unsigned short targetPort);
  ~CaptureRelay();
  CaptureRelay(const CaptureRelay&) = delete;
  CaptureRelay& operator=(const CaptureRelay&) = delete;

  unsigned short port() const { return port_; }
  std::string captured() const;

 private:
  void run();
  void forward(int client);

  int listener_ = -1;
  unsigned short port_ = 0;
  unsigned short target_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::string captured_;
  std::thread worker_;
};

}  // namespace ftptest
