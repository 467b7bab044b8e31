// A fresh file for a preview in the host's temporary folder, named "ftp"
// and a number so that its DOS name is the host name itself.
#include <fcntl.h>
#include <platform/dos.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "commands/operation.h"

namespace ftpwin {

namespace {

constexpr int kAttempts = 64;
constexpr unsigned kNumberRange = 0x100000;  // five hexadecimal digits
constexpr mode_t kPrivate = 0600;

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && folder[0] ? folder : "/tmp";
}

}  // namespace

std::string makeTempFile(std::string* hostPath) {
  const std::string folder = temporaryFolder();
  static unsigned counter = unsigned(getpid());
  for (int i = 0; i < kAttempts; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "ftp%05x", (counter++) % kNumberRange);
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW, kPrivate);
    if (fd < 0) continue;
    ::close(fd);
    char dos[QFILE_NAME_MAX] = "";
    if (PlatformHostToDosName(path.c_str(), dos, sizeof dos) != 0) {
      ::unlink(path.c_str());
      return "";
    }
    *hostPath = path;
    return dos;
  }
  return "";
}

void removeTempFile(const std::string& hostPath) {
  if (!hostPath.empty()) ::unlink(hostPath.c_str());
}

}  // namespace ftpwin
