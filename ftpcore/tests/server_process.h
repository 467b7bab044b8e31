// A running ftpserver on 127.0.0.1 and a free port, with its own platform
// home and served root; stopped (and killed if it must be) when the object
// goes, also when a test fails.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "test_home.h"

namespace servertest {

// One user, alice (password "wonder"), with every right in C:\pub: the
// users file most server tests start from.
inline constexpr const char* kAliceUsers =
    "[FTP Server Users]\nalice=0\n\n"
    "[alice]\nOndrel FTP=\nPASSWORD=wonder\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n";

struct CommandResult {
  int status;
  std::string output;
};

class ServerProcess {
 public:
  // Users and extra global keys are profile text appended to the files.
  // `address` is the one to listen on: 127.0.0.1, or ::1 for IPv6 (the
  // free port is then found on ::1).
  ServerProcess(const std::string& users, const std::string& globalKeys = "",
                const std::vector<std::string>& extraArguments = {}, const std::string& address = "127.0.0.1");
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool started() const { return pid_ > 0 && port_ > 0; }
  pid_t pid() const { return pid_; }
  int port() const { return port_; }
  // The address as a URL's host: "127.0.0.1" or "[::1]".
  std::string host() const { return address_.find(':') == std::string::npos ? address_ : "[" + address_ + "]"; }
  std::string url(const std::string& user, const std::string& password, const std::string& path) const;
  // The served drive C: and files in it.
  std::string root() const { return root_.path(); }
  std::string rootFile(const std::string& relative) const { return root_.path() + "/" + relative; }
  std::string logText() const;
  std::string homeFile(const std::string& relative) const { return home_.path() + "/" + relative; }
  // Stops the server with SIGTERM; true when it ended by itself in time.
  bool stop();
  // Reads the server's standard output until a line for which `accept` is
  // true (returned) has come, or `seconds` have passed (""). Blocks in poll.
  template <typename F>
  std::string waitForLine(F accept, int seconds) {
    std::string line;
    while (nextLine(&line, seconds))
      if (accept(line)) return line;
    return "";
  }

 private:
  platform::testing::TempFolder home_;
  platform::testing::TempFolder root_;
  bool nextLine(std::string* line, int seconds);
  pid_t pid_ = -1;
  std::string address_;
  int port_ = 0;
  int output_ = -1;
  std::string pendingOutput_;
};

// Runs a shell command with a time limit, capturing standard output and error.
CommandResult run(const std::string& command, int seconds = 60);
// Runs a python3 script (text) with the port as its first argument.
CommandResult runPython(const std::string& script, int port, int seconds = 60);
std::string randomBytes(size_t count, unsigned seed);

}  // namespace servertest
