// The command line: ftpserver [--home DIR] [--drive C=HOSTDIR]... [--address A] [--port N]
#pragma once

#include <string>
#include <utility>
#include <vector>

struct Options {
  std::string home;
  std::vector<std::pair<char, std::string>> drives;
  std::string address;
  std::string port;
};

// False with a message on standard error for a bad command line.
bool parseOptions(int argc, char** argv, Options* options);
