// ftpcmd: one FTP session driven by typed command lines, from a script
// file or from standard input.
#include <platform/kernel.h>

#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "options.h"
#include "session.h"
#include "terminal.h"

namespace {

// Passwords on open and user lines are not repeated in the transcript.
std::string maskedEcho(const std::string& line) {
  std::string out, word;
  int index = 0, firstSecret = 0;
  size_t at = 0;
  while (at < line.size()) {
    size_t start = line.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    word = line.substr(start, end - start);
    if (index == 0) {
      std::string lower;
      for (char c : word) lower += char(std::tolower(static_cast<unsigned char>(c)));
      if (lower.size() >= 1 && std::string("open").compare(0, lower.size(), lower) == 0) firstSecret = 3;
      if (lower.size() >= 1 && std::string("user").compare(0, lower.size(), lower) == 0) firstSecret = 2;
    }
    out += index ? " " : "";
    out += firstSecret && index >= firstSecret ? std::string(word.size(), '*') : word;
    ++index;
    at = end;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, &options)) return 2;
  if (!options.home.empty()) setenv("ONDREL_HOME", options.home.c_str(), 1);
  PlatformReloadHome();
  std::signal(SIGPIPE, SIG_IGN);
  std::FILE* in = stdin;
  if (!options.script.empty() && !(in = std::fopen(options.script.c_str(), "rb"))) {
    std::fprintf(stderr, "ftpcmd: cannot read %s\n", options.script.c_str());
    return 2;
  }
  bool terminal = isatty(STDIN_FILENO) != 0;
  bool interactive = terminal && options.script.empty();
  answerBoxesOnTerminal(terminal);
  int status = 0;
  {
    CommandSession session;
    if (!session.open(options)) return 1;
    std::string line;
    while (readCommandLine(in, interactive, &line)) {
      if (!interactive) std::printf("ftp> %s\n", shownOnTerminal(maskedEcho(line)).c_str());
      std::fflush(stdout);
      if (session.run(line) != 0) status = 1;
    }
    if (interactive) std::fputc('\n', stdout);
  }
  if (in != stdin) std::fclose(in);
  return status;
}
