// The server's log file, written from the engine's log lines as LOG-FILE,
// LOG-TO-DISK, MAX-LOG-FILE-SIZE and LOG-FILE-KEEP-PERCENT say.
#pragma once

#include <cstdio>
#include <string>

class LogFile {
 public:
  // Reads the settings from the global profile.
  void configure();
  void write(const char* line);
  void close();

 private:
  void trimIfLarge();

  std::FILE* file_ = nullptr;
  std::string path_;
  bool toDisk_ = false;
  long limitBytes_ = 0;
  int keepPercent_ = 75;
};
