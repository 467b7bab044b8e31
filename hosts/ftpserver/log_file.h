// The server's log file, written from the engine's log lines as LOG-FILE,
// LOG-TO-DISK, MAX-LOG-FILE-SIZE and LOG-FILE-KEEP-PERCENT say. Each line
// starts with the local date and time and, for a session's line, the
// client's address in brackets; the engine's text follows unchanged.
#pragma once

#include <cstdio>
#include <string>

class LogFile {
 public:
  // Reads the settings from the global profile.
  void configure();
  // `client` is the session's address, or "" for the server's own lines.
  void write(const char* line, const std::string& client = "");
  void close();
  // Closes and opens the file again (after a log rotation moved it).
  void reopen();

 private:
  void trimIfLarge();

  std::FILE* file_ = nullptr;
  std::string path_;
  bool toDisk_ = false;
  long limitBytes_ = 0;
  int keepPercent_ = 75;
};
