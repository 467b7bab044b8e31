#include "options.h"

#include <cstdio>

bool parseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--home" && hasValue) {
      options->home = argv[++i];
    } else if (arg == "--settings" && hasValue) {
      options->settingsFile = argv[++i];
    } else if (arg == "--stack" && hasValue &&
               (std::string(argv[i + 1]) == "winsock" || std::string(argv[i + 1]) == "jsb")) {
      options->stack = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && options->script.empty()) {
      options->script = arg;
    } else {
      std::fprintf(stderr, "usage: ftpcmd [--home DIR] [--settings FILE.qfw] [--stack winsock|jsb] [SCRIPT]\n");
      return false;
    }
  }
  return true;
}
