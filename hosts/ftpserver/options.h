// The command line: ftpserver [--home DIR] [--drive C=HOSTDIR]... [--address A] [--port N]
//   [--passive-address A] [--passive-ports FIRST-LAST] [--screenshot DIR]
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct Options {
  std::string home;
  std::vector<std::pair<char, std::string>> drives;
  // Dotted IPv4 (a name given on the command line is resolved here), or
  // empty for the settings' LISTEN-ADDRESS.
  std::string address;
  std::string port;
  // PASSIVE-ADDRESS and PASSIVE-PORTS for this run; empty: the settings'.
  std::string passiveAddress;
  std::string passivePorts;
  // Where the status window is written as a PNG after each change; it also
  // asks for the window where no display shows it.
  std::string screenshotDir;
  // The --drive folders keep 8.3 names instead of taking long ones.
  bool shortNames = false;
};

enum class ParseOutcome { run, help, version, bad };

// A bad command line has its reason and the usage on standard error.
ParseOutcome parseOptions(int argc, char** argv, Options* options);
void printUsage(std::FILE* to);
