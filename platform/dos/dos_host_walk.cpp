// Walking a drive on open directory descriptors: no host path is handed to
// the kernel to resolve, so a name swapped for a symbolic link between two
// steps can never lead out of the drive.
#include "dos_internal.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

namespace dos {

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;

// Cleared for good once the kernel answers that it has no openat2.
std::atomic<bool> kernelHasOpenat2{true};

std::vector<std::string> splitTarget(const std::string& target) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= target.size()) {
    size_t end = target.find('/', pos);
    if (end == std::string::npos) end = target.size();
    std::string part = target.substr(pos, end - pos);
    if (!part.empty() && part != ".") parts.push_back(part);
    pos = end + 1;
  }
  return parts;
}

}  // namespace

HostFd& HostFd::operator=(HostFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

HostFd::~HostFd() {
  if (fd_ >= 0) ::close(fd_);
}

int openEntry(int dirFd, const char* name, int flags, mode_t mode) {
  flags |= O_CLOEXEC;
  if (kernelHasOpenat2.load(std::memory_order_relaxed)) {
    struct open_how how {};
    how.flags = static_cast<uint64_t>(flags);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    long fd = ::syscall(SYS_openat2, dirFd, name, &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno == ENOSYS) {
      kernelHasOpenat2.store(false, std::memory_order_relaxed);
    } else if (errno != EPERM) {
      // A sandbox may refuse the call itself with EPERM; the walk below is
      // as safe, so only a real answer of the kernel stands.
      return -1;
    }
  }
  return ::openat(dirFd, name, flags | O_NOFOLLOW, mode);
}

WORD HostWalk::start(const std::string& root) {
  levels_.clear();
  hops_ = 0;
  root_ = root;
  int fd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? DOSERR_PATH_NOT_FOUND : DosErrorFromErrno(errno);
  levels_.push_back({HostFd(fd), std::string()});
  return DOSERR_NONE;
}

std::string HostWalk::path() const {
  std::string text = root_;
  for (size_t i = 1; i < levels_.size(); ++i) text += (text == "/" ? "" : "/") + levels_[i].name;
  return text;
}

WORD HostWalk::copyTo(HostWalk& other) const {
  other.levels_.clear();
  other.root_ = root_;
  other.hops_ = hops_;
  for (const Level& level : levels_) {
    int fd = ::fcntl(level.fd.get(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return DosErrorFromErrno(errno);
    other.levels_.push_back({HostFd(fd), level.name});
  }
  return DOSERR_NONE;
}

bool HostWalk::up() {
  if (levels_.size() < 2) return false;
  levels_.pop_back();
  return true;
}

WORD HostWalk::enter(const std::string& hostName) {
  int fd = openEntry(this->fd(), hostName.c_str(), O_PATH | O_DIRECTORY);
  if (fd >= 0) {
    levels_.push_back({HostFd(fd), hostName});
    return DOSERR_NONE;
  }
  int error = errno;
  if (error == ELOOP || error == ENOTDIR) {
    struct stat st {};
    if (::fstatat(this->fd(), hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
      return follow(hostName, true, nullptr, nullptr);
    return DOSERR_PATH_NOT_FOUND;
  }
  if (error == ENOENT) return DOSERR_PATH_NOT_FOUND;
  return DosErrorFromErrno(error);
}

WORD HostWalk::locate(const std::string& hostName, std::string& leafName, struct stat& st, bool& exists) {
  exists = false;
  leafName = hostName;
  if (::fstatat(fd(), hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? DOSERR_NONE : DosErrorFromErrno(errno);
  exists = true;
  if (!S_ISLNK(st.st_mode)) return DOSERR_NONE;
  return follow(hostName, false, &leafName, &st);
}

// Walks the target of the link `linkName` in the current directory. A
// target that names nothing is refused like one outside the drive: creating
// through it would write wherever it points.
WORD HostWalk::follow(const std::string& linkName, bool wantDirectory, std::string* leafName, struct stat* st) {
  if (++hops_ > kMaxLinks) return DOSERR_ACCESS_DENIED;
  char buffer[PATH_MAX];
  ssize_t length = ::readlinkat(fd(), linkName.c_str(), buffer, sizeof buffer - 1);
  if (length < 0) {
    // No link any more: it was swapped back meanwhile; take what is there.
    if (errno != EINVAL) return DosErrorFromErrno(errno);
    if (wantDirectory) return enter(linkName);
    bool exists = false;
    WORD error = locate(linkName, *leafName, *st, exists);
    return error ? error : exists ? DOSERR_NONE : DOSERR_ACCESS_DENIED;
  }
  std::string target(buffer, static_cast<size_t>(length));
  if (target.empty()) return DOSERR_ACCESS_DENIED;
  if (target[0] == '/') {
    if (!staysInsideLexically(root_, target)) return DOSERR_ACCESS_DENIED;
    levels_.resize(1);  // back to the root
    if (root_ != "/") target.erase(0, root_.size());
  }
  std::vector<std::string> parts = splitTarget(target);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    bool last = i + 1 == parts.size();
    if (part == "..") {
      if (!up()) return DOSERR_ACCESS_DENIED;  // never above the drive's root
      continue;
    }
    struct stat seen {};
    if (::fstatat(fd(), part.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT ? DOSERR_ACCESS_DENIED : DosErrorFromErrno(errno);
    if (last && !wantDirectory) {
      if (S_ISLNK(seen.st_mode)) return follow(part, false, leafName, st);
      *leafName = part;
      *st = seen;
      return DOSERR_NONE;
    }
    if (WORD error = enter(part)) return error;
  }
  // The target is a directory the walk now stands in ("..", "." or a
  // trailing '/'): as a leaf it is that directory's ".".
  if (!wantDirectory) {
    *leafName = ".";
    if (::fstat(fd(), st) != 0) return DosErrorFromErrno(errno);
  }
  return DOSERR_NONE;
}

}  // namespace dos
