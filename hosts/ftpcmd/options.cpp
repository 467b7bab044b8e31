#include "options.h"

#include <cstdio>
#include <filesystem>

namespace {

const char* const kUsage =
    "usage: ftpcmd [--home DIR] [--settings FILE.qfw] [--stack winsock|jsb|dos] [--short-names]\n"
    "              [-e|--stop-on-error] [SCRIPT]\n"
    "       ftpcmd --help | --version\n"
    "\n"
    "Runs one FTP session on typed commands, from SCRIPT or from standard input\n"
    "(with the prompt \"ftp>\", line editing and history on a terminal); `help`\n"
    "lists the commands. quit, bye, exit or the end of input leave.\n"
    "\n"
    "  --home DIR          the platform home (default $ONDREL_HOME, else ~/.config/ondrel)\n"
    "  --settings FILE     a settings file to start from (.qfw)\n"
    "  --stack NAME        the network stack: winsock (default), jsb, or dos for the\n"
    "                      DOS-resident stack that platform.ini installs\n"
    "  --short-names       keeps the DOS 8.3 names on the drive of the working\n"
    "                      directory (by default it takes long names as they are)\n"
    "  -e, --stop-on-error end at the first command that fails, with status 1\n"
    "\n"
    "Exit status: 0 when every command succeeded, 1 when one failed, 2 for a bad\n"
    "command line, 130 when left by Ctrl-C.\n";

std::string absolute(const std::string& path) {
  std::error_code ignored;
  std::filesystem::path full = std::filesystem::absolute(path, ignored);
  return full.empty() ? path : full.lexically_normal().string();
}

bool isStack(const std::string& name) { return name == "winsock" || name == "jsb" || name == "dos"; }

}  // namespace

void printUsage(std::FILE* to) { std::fputs(kUsage, to); }

ParseOutcome parseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") return ParseOutcome::help;
    if (arg == "--version") return ParseOutcome::version;
    if (arg == "--home" && hasValue) {
      options->home = absolute(argv[++i]);
    } else if (arg == "--settings" && hasValue) {
      options->settingsFile = absolute(argv[++i]);
    } else if (arg == "--stack" && hasValue && isStack(argv[i + 1])) {
      options->stack = argv[++i];
    } else if (arg == "--short-names") {
      options->shortNames = true;
    } else if (arg == "-e" || arg == "--stop-on-error") {
      options->stopOnError = true;
    } else if (!arg.empty() && arg[0] != '-' && options->script.empty()) {
      options->script = arg;
    } else {
      bool wantsValue = arg == "--home" || arg == "--settings" || arg == "--stack";
      if (wantsValue && !hasValue) std::fprintf(stderr, "ftpcmd: %s needs a value\n", arg.c_str());
      else if (arg == "--stack") std::fprintf(stderr, "ftpcmd: unknown socket module %s\n", argv[i + 1]);
      else std::fprintf(stderr, "ftpcmd: unexpected argument %s\n", arg.c_str());
      printUsage(stderr);
      return ParseOutcome::bad;
    }
  }
  return ParseOutcome::run;
}
