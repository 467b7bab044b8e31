#include "run_converter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <iterator>

namespace mapconv::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto runLimit = std::chrono::seconds(30);

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
};

[[noreturn]] void runChild(const fs::path& dir, const std::vector<std::string>& args, const Pipe& in, const Pipe& out,
                           const Pipe& err) {
  dup2(in.read, STDIN_FILENO);
  dup2(out.write, STDOUT_FILENO);
  dup2(err.write, STDERR_FILENO);
  std::string program = converterPath().string();
  std::vector<char*> argv{program.data()};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  if (chdir(dir.c_str()) == 0) execv(program.c_str(), argv.data());
  _exit(127);
}

// Reads both output pipes until the child closes them or the time is up.
bool collect(int outFd, int errFd, RunResult& result) {
  auto deadline = Clock::now() + runLimit;
  std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    if (poll(fds.data(), fds.size(), static_cast<int>(left)) < 0) return false;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      std::array<char, 65536> buffer{};
      ssize_t got = ::read(fds[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        sinks[i]->append(buffer.data(), static_cast<std::size_t>(got));
      } else {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return true;
}

}  // namespace

// The build tells where the program and the fixtures are.
fs::path converterPath() { return MAPCONV_PROGRAM; }

fs::path fixturePath(std::string_view name) { return fs::path(MAPCONV_TEST_SOURCE_DIR) / "fixtures" / name; }

RunResult runConverter(const fs::path& dir, const std::vector<std::string>& args, std::string_view input) {
  RunResult result;
  Pipe in, out, err;
  pid_t child = fork();
  if (child == 0) runChild(dir, args, in, out, err);
  if (child < 0) {
    result.err = "cannot start the converter";
    return result;
  }
  close(in.read);
  close(out.write);
  close(err.write);
  // The answers fed in are far smaller than a pipe holds, so this never
  // waits on a child that is not reading.
  signal(SIGPIPE, SIG_IGN);
  if (!input.empty() && write(in.write, input.data(), input.size()) < 0) result.err = "cannot feed input";
  close(in.write);
  result.timedOut = !collect(out.read, err.read, result);
  close(out.read);
  close(err.read);
  if (result.timedOut) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view contents) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

}  // namespace mapconv::testing
