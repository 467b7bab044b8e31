// The server engine driven in-process, the way a server program drives it
// (start, listen, one scheduling call after another), with a plain socket
// as the client. The engine polls instead of waiting for window messages,
// so that a test can move the platform's clock between two calls.
#pragma once

#include <ftpcore.h>

#include <string>
#include <vector>

#include "test_home.h"

namespace servertest {

class ServerEngine {
 public:
  // Users and extra global keys are profile text appended to the files.
  ServerEngine(const std::string& users, const std::string& globalKeys);
  ~ServerEngine();
  ServerEngine(const ServerEngine&) = delete;
  ServerEngine& operator=(const ServerEngine&) = delete;

  bool started() const { return server_ != 0; }
  std::string root() const { return root_.path(); }
  // Connects the client and takes its connection into slot 0.
  bool connect();
  bool sessionLive() const { return session_ != 0; }
  void send(const std::string& line);
  // Bytes as they are, without a line end.
  void sendRaw(const std::string& bytes);
  // Runs the engine until a whole reply line beginning with `code` and a
  // space has come (true), the client's connection closed, or the bounded
  // number of turns ran out. Every line received is kept in `lines`.
  bool expect(const std::string& code);
  // Runs the engine until the next reply has ended and returns its last
  // line; "" when none came. The lines of a multi-line reply are in `lines`.
  std::string nextReply();
  // Runs the engine for a few turns; the session may end meanwhile.
  void turns(int count);
  // True once the server closed the client's connection.
  bool clientClosed();
  std::vector<std::string> lines;
  std::vector<std::string> log;

 private:
  bool turn();
  void readClient(int milliseconds);
  platform::testing::ScopedPlatformHome home_;
  platform::testing::TempFolder root_;
  HINSTANCE winsock_ = 0;
  FTPHANDLE listening_ = 0;
  FTPSERVERHANDLE server_ = 0;
  FTPSERVERSESSION session_ = 0;
  FTPNOTIFY sink_{};
  int port_ = 0;
  int client_ = -1;
  bool closed_ = false;
  std::string pending_;
};

}  // namespace servertest
