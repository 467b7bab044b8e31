#include "server_process.h"

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof at;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) == 0)
    port = ntohs(at.sin_port);
  close(fd);
  return port;
}

// A free port on ::1, or 0 where the machine has no IPv6 loopback.
int freePort6() {
  int fd = socket(AF_INET6, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in6 at{};
  at.sin6_family = AF_INET6;
  at.sin6_addr = in6addr_loopback;
  socklen_t length = sizeof at;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) == 0)
    port = ntohs(at.sin6_port);
  close(fd);
  return port;
}

std::string serverProgram() {
  const char* top = std::getenv("ONDREL_BINARY_DIR");
  return std::string(top ? top : ".") + "/bin/ftpserver";
}

// Reads the server's output until it says it listens, for at most 20 s.
// What came after that line is left in `rest`.
bool waitForListening(int fd, std::string* rest) {
  std::string seen;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char chunk[512];
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) return false;
    seen.append(chunk, size_t(got));
    size_t at = seen.find("listening on ");
    size_t end = at == std::string::npos ? at : seen.find('\n', at);
    if (end != std::string::npos) {
      *rest = seen.substr(end + 1);
      return true;
    }
  }
  return false;
}

}  // namespace

ServerProcess::ServerProcess(const std::string& users, const std::string& globalKeys,
                             const std::vector<std::string>& extraArguments, const std::string& address)
    : address_(address) {
  std::filesystem::create_directories(home_.path() + "/windows");
  writeFile(home_.path() + "/windows/QFTPUSER.INI", users);
  writeFile(home_.path() + "/windows/QNAPPS.INI",
            "[FTP Server Global Data]\nLOG-TO-DISK=1\nLOGGING-FILTER=255\nTIMEOUT-SESSION=5\n"
            "TCP-WINDOW-SIZE=65535\n" +
                globalKeys);
  port_ = address.find(':') == std::string::npos ? freePort() : freePort6();
  if (port_ == 0) return;
  int out[2];
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    close(out[0]);
    std::string drive = "C=" + root_.path();
    std::string port = std::to_string(port_);
    std::string program = serverProgram();
    std::vector<std::string> arguments = {program,     "--home", home_.path(), "--drive", drive,
                                          "--address", address_, "--port",     port};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  if (!waitForListening(out[0], &pendingOutput_)) port_ = 0;
  // Only a server given extra arguments is read on; any other finds its
  // standard output closed, and its writes to it are dropped.
  if (extraArguments.empty()) close(out[0]);
  else output_ = out[0];
}

bool ServerProcess::nextLine(std::string* line, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (output_ >= 0) {
    size_t end = pendingOutput_.find('\n');
    if (end != std::string::npos) {
      *line = pendingOutput_.substr(0, end);
      pendingOutput_.erase(0, end + 1);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{output_, POLLIN, 0};
    if (poll(&p, 1, int(left.count())) <= 0) return false;
    char chunk[4096];
    ssize_t got = read(output_, chunk, sizeof chunk);
    if (got <= 0) return false;
    pendingOutput_.append(chunk, size_t(got));
  }
  return false;
}

bool ServerProcess::stop() {
  if (pid_ <= 0) return true;
  kill(pid_, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return false;
}

ServerProcess::~ServerProcess() {
  stop();
  if (output_ >= 0) close(output_);
}

std::string ServerProcess::url(const std::string& user, const std::string& password, const std::string& path) const {
  return "ftp://" + user + ":" + password + "@" + host() + ":" + std::to_string(port_) + "/" + path;
}

std::string ServerProcess::logText() const {
  std::error_code ignored;
  return std::filesystem::exists(home_.path() + "/windows/qftps.log", ignored)
             ? readFile(home_.path() + "/windows/qftps.log")
             : std::string();
}

CommandResult run(const std::string& command, int seconds) {
  std::string full = "timeout -k 2 " + std::to_string(seconds) + " " + command + " 2>&1";
  CommandResult result{-1, ""};
  FILE* pipe = popen(full.c_str(), "r");
  if (!pipe) return result;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) result.output.append(chunk, got);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

CommandResult runPython(const std::string& script, int port, int seconds) {
  platform::testing::TempFolder folder;
  std::string file = folder.file("client.py");
  writeFile(file, script);
  return run("python3 " + file + " " + std::to_string(port), seconds);
}

std::string randomBytes(size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = char(generator() & 0xFF);
  return bytes;
}

}  // namespace servertest
