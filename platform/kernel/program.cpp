// The program entry: the previous instance from a lock file in the platform
// home, the command line from the process's arguments, the show mode, and
// SIGTERM turned into the end of the session.
#include <platform/kernel.h>
#include <platform/user.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "kernel/home_internal.h"
#include "kernel/module_table.h"

namespace {

// The lock files this process holds, by instance. flock belongs to the open
// file: a second open in this process conflicts like another process, and
// the kernel drops the lock when its holder ends, however it ends.
std::map<HINSTANCE, int>& heldLocks() {
  static std::map<HINSTANCE, int> locks;
  return locks;
}

std::string lockPath(HINSTANCE instance) {
  std::string name;
  {
    std::lock_guard lock(platform::moduleMutex());
    platform::Module* module = platform::moduleTable().find(instance);
    if (!module || module->name.empty()) return "";
    name = module->name;
  }
  return platform::homeDirectory() + "/" + name + ".lock";
}

bool needsQuotes(const char* argument) { return !*argument || std::strpbrk(argument, " \t\"") != nullptr; }

std::string joined(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc && argv && argv[i]; ++i) {
    if (i > 1) line += ' ';
    if (!needsQuotes(argv[i])) {
      line += argv[i];
      continue;
    }
    line += '"';
    for (const char* c = argv[i]; *c; ++c) {
      if (*c == '"' || *c == '\\') line += '\\';
      line += *c;
    }
    line += '"';
  }
  return line;
}

// SIGTERM only writes a byte; the end of the session runs on the queue's
// thread when a pump or the idle wait finds the pipe readable.
int gSignalPipe[2] = {-1, -1};

void onTerminate(int) {
  const char byte = 1;
  (void)!write(gSignalPipe[1], &byte, 1);
}

void onTerminateReadable(int fd, UINT, void*) {
  char bytes[16];
  (void)!read(fd, bytes, sizeof bytes);
  PlatformEndSession();
}

class TerminateWatch {
 public:
  TerminateWatch() {
    if (pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &previous_);
    watch_ = PlatformAddWatch(gSignalPipe[0], PLATFORM_WATCH_READ, onTerminateReadable, nullptr);
  }
  ~TerminateWatch() {
    if (gSignalPipe[0] < 0) return;
    sigaction(SIGTERM, &previous_, nullptr);
    if (watch_) PlatformRemoveWatch(watch_);
    close(gSignalPipe[0]);
    close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
  }
  TerminateWatch(const TerminateWatch&) = delete;
  TerminateWatch& operator=(const TerminateWatch&) = delete;

 private:
  struct sigaction previous_ {};
  UINT watch_ = 0;
};

}  // namespace

PLATFORM_API HINSTANCE PlatformTakeInstanceLock(HINSTANCE instance) {
  const std::string path = lockPath(instance);
  if (path.empty() || heldLocks().count(instance)) return 0;
  std::error_code ignored;
  std::filesystem::create_directories(platform::homeDirectory(), ignored);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return 0;  // a home that cannot hold the lock: each copy counts as the first
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return instance;  // copies of one module share its instance
  }
  heldLocks()[instance] = fd;
  return 0;
}

PLATFORM_API void PlatformReleaseInstanceLock(HINSTANCE instance) {
  auto held = heldLocks().find(instance);
  if (held == heldLocks().end()) return;
  close(held->second);  // closing the file drops its lock
  heldLocks().erase(held);
}

PLATFORM_API int PlatformJoinArguments(int argc, char** argv, LPSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  const std::string line = joined(argc, argv);
  const int length = int(std::min(line.size(), size_t(capacity - 1)));
  std::memcpy(buffer, line.data(), size_t(length));
  buffer[length] = '\0';
  return length;
}

PLATFORM_API int PlatformRunProgram(PLATFORMPROGRAMENTRY entry, HINSTANCE instance, int argc, char** argv,
                                    int showMode) {
  if (!entry) return -1;
  std::string commandLine = joined(argc, argv);
  // SIGTERM is answered from before the lock shows the copy to others.
  TerminateWatch terminate;
  const HINSTANCE previous = PlatformTakeInstanceLock(instance);
  const int result = entry(instance, previous, commandLine.data(),
                           showMode == PLATFORM_DEFAULT_SHOW ? SW_SHOWNORMAL : showMode);
  if (!previous) PlatformReleaseInstanceLock(instance);
  return result;
}
