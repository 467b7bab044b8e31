#include "options.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

const char* const kUsage =
    "usage: ftpserver [--home DIR] [--drive C=HOSTDIR]... [--short-names] [--address A] [--port N]\n"
    "                 [--passive-address A] [--passive-ports FIRST-LAST] [--screenshot DIR]\n"
    "       ftpserver --help | --version\n"
    "\n"
    "Serves FTP clients from the folders mapped as DOS drives. The settings are\n"
    "in the platform home: windows/QNAPPS.INI (the server's) and\n"
    "windows/QFTPUSER.INI (the users); docs/server.md shows a complete set-up.\n"
    "\n"
    "  --home DIR        the platform home (default $ONDREL_HOME, else ~/.config/ondrel)\n"
    "  --drive C=DIR     serves host folder DIR as drive C: (repeatable), with its\n"
    "                    long names as they are\n"
    "  --short-names     serves the --drive folders with DOS 8.3 names instead\n"
    "  --address A       the address or host name to listen on, for this run\n"
    "                    (default LISTEN-ADDRESS, else every IPv4 address); an\n"
    "                    IPv6 address such as ::1 listens on IPv6 only, and ::\n"
    "                    on every IPv6 and IPv4 address\n"
    "  --port N          the port to listen on, for this run (default LISTEN-PORT, else 21)\n"
    "  --passive-address A\n"
    "                    the IPv4 address PASV replies name, for this run (default\n"
    "                    PASSIVE-ADDRESS, else the address the client connected to)\n"
    "  --passive-ports FIRST-LAST\n"
    "                    the ports PASV and EPSV listen on, 1024 to 65535, for this run\n"
    "                    (default PASSIVE-PORTS, else any free port)\n"
    "  --screenshot DIR  writes the status window to DIR as PNG pictures\n"
    "\n"
    "SIGINT and SIGTERM stop the server; SIGHUP reopens the log file (users are\n"
    "read from their file at each login).\n";

constexpr long kFirstUnprivilegedPort = 1024;

bool validPort(const std::string& text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  long value = std::atol(text.c_str());
  return value >= 1 && value <= 65535;
}

// What the engine can bind: an IPv4 or IPv6 address in its text form, "*"
// for every IPv4 address, or a name with an IPv4 address (taken once, now).
bool listenAddress(const std::string& given, std::string* dotted, std::string* why) {
  in_addr parsed{};
  if (given == "*") {
    *dotted = "0.0.0.0";
    return true;
  }
  if (inet_pton(AF_INET, given.c_str(), &parsed) == 1) {
    *dotted = given;
    return true;
  }
  in6_addr six{};
  if (inet_pton(AF_INET6, given.c_str(), &six) == 1) {
    char text[INET6_ADDRSTRLEN] = "";
    inet_ntop(AF_INET6, &six, text, sizeof text);
    *dotted = text;
    return true;
  }
  if (given.find(':') != std::string::npos || given.find('%') != std::string::npos) {
    *why = "not an IPv6 address (give it without brackets or zone, as in ::1)";
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(given.c_str(), nullptr, &hints, &found) != 0 || !found) {
    *why = "not an IPv4 address, and no host of that name has one";
    return false;
  }
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
  freeaddrinfo(found);
  *dotted = text;
  return true;
}

// FIRST-LAST of unprivileged ports, FIRST no larger than LAST.
bool validPortRange(const std::string& text) {
  size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  std::string first = text.substr(0, dash), last = text.substr(dash + 1);
  return validPort(first) && validPort(last) && std::atol(first.c_str()) >= kFirstUnprivilegedPort &&
         std::atol(first.c_str()) <= std::atol(last.c_str());
}

ParseOutcome refuse(const std::string& why) {
  std::fprintf(stderr, "ftpserver: %s\n", why.c_str());
  printUsage(stderr);
  return ParseOutcome::bad;
}

std::string absolute(const std::string& path) {
  std::error_code ignored;
  std::filesystem::path full = std::filesystem::absolute(path, ignored);
  return full.empty() ? path : full.lexically_normal().string();
}

}  // namespace

void printUsage(std::FILE* to) { std::fputs(kUsage, to); }

ParseOutcome parseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") return ParseOutcome::help;
    if (arg == "--version") return ParseOutcome::version;
    bool wantsValue = arg == "--home" || arg == "--drive" || arg == "--address" || arg == "--port" ||
                      arg == "--screenshot" || arg == "--passive-address" || arg == "--passive-ports";
    if (wantsValue && !hasValue) return refuse(arg + " needs a value");
    if (arg == "--home") {
      options->home = absolute(argv[++i]);
    } else if (arg == "--drive") {
      std::string value = argv[++i];
      char letter = value.size() > 2 ? char(value[0] & ~0x20) : 0;
      if (letter < 'A' || letter > 'Z' || value[1] != '=') return refuse("--drive wants LETTER=HOSTDIR, not " + value);
      options->drives.emplace_back(letter, absolute(value.substr(2)));
    } else if (arg == "--address") {
      std::string why;
      if (!listenAddress(argv[++i], &options->address, &why))
        return refuse(std::string("--address ") + argv[i] + ": " + why);
    } else if (arg == "--port") {
      if (!validPort(argv[++i])) return refuse(std::string("--port wants a number from 1 to 65535, not ") + argv[i]);
      options->port = argv[i];
    } else if (arg == "--passive-address") {
      in_addr parsed{};
      if (inet_pton(AF_INET, argv[++i], &parsed) != 1)
        return refuse(std::string("--passive-address wants an IPv4 address such as 203.0.113.5, not ") + argv[i]);
      options->passiveAddress = argv[i];
    } else if (arg == "--passive-ports") {
      if (!validPortRange(argv[++i]))
        return refuse(std::string("--passive-ports wants FIRST-LAST between 1024 and 65535, not ") + argv[i]);
      options->passivePorts = argv[i];
    } else if (arg == "--screenshot") {
      options->screenshotDir = absolute(argv[++i]);
    } else if (arg == "--short-names") {
      options->shortNames = true;
    } else {
      return refuse("unexpected argument " + arg);
    }
  }
  return ParseOutcome::run;
}
