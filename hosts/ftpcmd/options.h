// The command line: ftpcmd [--home DIR] [--settings FILE.qfw] [--stack winsock|jsb]
//                          [-e|--stop-on-error] [SCRIPT]
#pragma once

#include <cstdio>
#include <string>

struct Options {
  std::string home;
  std::string settingsFile;
  std::string stack = "winsock";
  std::string script;
  bool stopOnError = false;
  bool shortNames = false;  // the working directory's drive keeps 8.3 names
};

enum class ParseOutcome { run, help, version, bad };

// Paths come back absolute, taken from the working directory. A bad
// command line has its usage on standard error.
ParseOutcome parseOptions(int argc, char** argv, Options* options);

void printUsage(std::FILE* to);
