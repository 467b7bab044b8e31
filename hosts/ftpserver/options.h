// The command line: ftpserver [--home DIR] [--drive C=HOSTDIR]... [--address A] [--port N] [--screenshot DIR]
#pragma once

#include <string>
#include <utility>
#include <vector>

struct Options {
  std::string home;
  std::vector<std::pair<char, std::string>> drives;
  std::string address;
  std::string port;
  // Where the status window is written as a PNG after each change; it also
  // asks for the window where no display shows it.
  std::string screenshotDir;
};

// False with a message on standard error for a bad command line.
bool parseOptions(int argc, char** argv, Options* options);
