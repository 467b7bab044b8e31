#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool validPort(const std::string& text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return std::atol(text.c_str()) <= 65535;
}

}  // namespace

bool parseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--home" && hasValue) {
      options->home = argv[++i];
    } else if (arg == "--drive" && hasValue) {
      std::string value = argv[++i];
      char letter = value.size() > 2 ? char(value[0] & ~0x20) : 0;
      if (letter < 'A' || letter > 'Z' || value[1] != '=') {
        std::fprintf(stderr, "ftpserver: --drive wants LETTER=HOSTDIR, not %s\n", value.c_str());
        return false;
      }
      options->drives.emplace_back(letter, value.substr(2));
    } else if (arg == "--address" && hasValue) {
      options->address = argv[++i];
    } else if (arg == "--port" && hasValue && validPort(argv[i + 1])) {
      options->port = argv[++i];
    } else if (arg == "--screenshot" && hasValue) {
      options->screenshotDir = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: ftpserver [--home DIR] [--drive C=HOSTDIR]... [--address A] [--port N] "
                   "[--screenshot DIR]\n");
      return false;
    }
  }
  return true;
}
