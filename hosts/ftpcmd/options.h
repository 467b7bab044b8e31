// The command line: ftpcmd [--home DIR] [--settings FILE.qfw] [--stack winsock|jsb] [SCRIPT]
#pragma once

#include <string>

struct Options {
  std::string home;
  std::string settingsFile;
  std::string stack = "winsock";
  std::string script;
};

// False with the usage on standard error for a bad command line.
bool parseOptions(int argc, char** argv, Options* options);
