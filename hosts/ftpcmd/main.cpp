// ftpcmd: one FTP session driven by typed command lines, from a script
// file or from standard input.
#include <platform/dos.h>
#include <platform/kernel.h>

#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <ondrel_version.h>

#include "command_words.h"
#include "interrupt.h"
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

// One typed line: what ftpcmd reads itself (leaving, a bare open, a port
// after the server name) and what it hands to the engine.
struct LineOutcome {
  short result = 0;
  bool leave = false;
};

LineOutcome runLine(CommandSession& session, const std::string& line) {
  LineOutcome outcome;
  if (leavesProgram(line)) {
    // Leaving is not a failure when there is nothing to close.
    outcome.leave = true;
    if (session.connected()) outcome.result = session.run("quit");
    return outcome;
  }
  std::string command = line;
  if (isBareOpen(line) && !session.configuredServer().empty()) command = "open " + session.configuredServer();
  std::optional<OpenWithPort> withPort = openWithPort(command);
  WORD portBefore = session.port();
  if (withPort) {
    command = withPort->line;
    session.setPort(WORD(withPort->port));
  }
  outcome.result = session.run(command);
  std::string server = openedServer(command);
  if (outcome.result && !server.empty() && !session.connected())
    std::fprintf(stderr, "ftpcmd: no session with %s on port %u\n", shownOnTerminal(server).c_str(),
                 unsigned(session.port()));
  if (withPort) session.setPort(portBefore);
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  switch (parseOptions(argc, argv, &options)) {
    case ParseOutcome::bad: return 2;
    case ParseOutcome::help: printUsage(stdout); return 0;
    case ParseOutcome::version: std::printf("ftpcmd, Ondrel FTP suite %s\n", ONDREL_SUITE_VERSION); return 0;
    case ParseOutcome::run: break;
  }
  if (!options.home.empty()) setenv("ONDREL_HOME", options.home.c_str(), 1);
  PlatformReloadHome();
  // Started from a shell, the drive holding the working directory takes the
  // host's long names unless asked to keep 8.3 ones.
  if (!options.shortNames) PlatformDosSetLongNames(DosGetDrive(), TRUE);
  std::signal(SIGPIPE, SIG_IGN);
  installInterruptHandler();
  std::FILE* in = stdin;
  if (!options.script.empty() && !(in = std::fopen(options.script.c_str(), "rb"))) {
    std::fprintf(stderr, "ftpcmd: cannot read %s\n", options.script.c_str());
    return 2;
  }
  bool terminal = isatty(STDIN_FILENO) != 0;
  bool interactive = terminal && options.script.empty();
  answerBoxesOnTerminal(terminal);
  if (interactive) startLineEditing();
  int status = 0;
  {
    CommandSession session;
    if (!session.open(options)) return 1;
    session.showProgress(isatty(STDERR_FILENO) != 0);
    std::string line;
    while (readCommandLine(in, interactive, &line)) {
      if (!interactive) std::printf("ftp> %s\n", shownOnTerminal(maskedEcho(line)).c_str());
      std::fflush(stdout);
      LineOutcome outcome = runLine(session, line);
      if (outcome.result != 0) status = 1;
      if (outcome.leave || (outcome.result != 0 && options.stopOnError)) break;
    }
    if (interactive) std::fputc('\n', stdout);
  }
  if (interactive) stopLineEditing();
  if (in != stdin) std::fclose(in);
  return status;
}
