// Open files: the handle table, sharing modes and the read, write and seek
// services.
#include "dos_internal.h"

#include <platform/shared/handle_table.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace dos {

namespace {

// Handles 0 to 4 belong to the standard devices on DOS.
constexpr WORD kFirstHandle = 5;
constexpr size_t kMaxOpenFiles = 1024;

struct OpenFile {
  int fd = -1;
  int lockFd = -1;  // carries the sharing locks; fd itself when it is readable
  WORD access = 0;
};

struct OpenFiles {
  std::mutex lock;
  platform::HandleTable<OpenFile> files{kFirstHandle, 0xFFFF};
};

OpenFiles& table() {
  static OpenFiles instance;
  return instance;
}

// New handles keep counting up, so a handle closed a moment ago is not
// handed out again at once and a stale copy of it is refused.
WORD addFile(const OpenFile& file) {
  OpenFiles& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  if (t.files.size() >= kMaxOpenFiles) return 0;
  return t.files.insert(file);
}

bool findFile(WORD handle, OpenFile& file) {
  OpenFiles& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  const OpenFile* found = t.files.find(handle);
  if (!found) return false;
  file = *found;
  return true;
}

void closeFds(const OpenFile& file) {
  if (file.lockFd >= 0 && file.lockFd != file.fd) ::close(file.lockFd);
  if (file.fd >= 0) ::close(file.fd);
}

// Sharing modes between every open of the platform, in this process or
// another, with open-file-description locks on bytes far beyond any data:
// each open holds a shared lock on "I read", "I write", "I deny reading",
// "I deny writing" as it applies, and tests the opposite bytes of the others
// while holding an exclusive flock as a short guard.
constexpr off_t kShareBase = static_cast<off_t>(1) << 62;
enum ShareByte { kReads = 0, kWrites = 1, kDeniesRead = 2, kDeniesWrite = 3 };

bool someoneHolds(int fd, ShareByte byte) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kShareBase + byte;
  probe.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

bool holdShared(int fd, ShareByte byte) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kShareBase + byte;
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

WORD takeSharing(int lockFd, WORD access, WORD sharing) {
  bool reads = access != DOS_OPEN_WRITE;
  bool writes = access != DOS_OPEN_READ;
  // Compatibility mode shares like "deny none".
  bool denyRead = sharing == DOS_SHARE_DENYALL || sharing == DOS_SHARE_DENYREAD;
  bool denyWrite = sharing == DOS_SHARE_DENYALL || sharing == DOS_SHARE_DENYWRITE;
  while (::flock(lockFd, LOCK_EX) != 0)
    if (errno != EINTR) return DOSERR_SHARING_VIOLATION;
  WORD result = DOSERR_NONE;
  if ((reads && someoneHolds(lockFd, kDeniesRead)) || (writes && someoneHolds(lockFd, kDeniesWrite)) ||
      (denyRead && someoneHolds(lockFd, kReads)) || (denyWrite && someoneHolds(lockFd, kWrites))) {
    result = DOSERR_SHARING_VIOLATION;
  } else if ((reads && !holdShared(lockFd, kReads)) || (writes && !holdShared(lockFd, kWrites)) ||
             (denyRead && !holdShared(lockFd, kDeniesRead)) || (denyWrite && !holdShared(lockFd, kDeniesWrite))) {
    result = DosErrorFromErrno(errno);
  }
  ::flock(lockFd, LOCK_UN);
  return result;
}

// Locks need a readable descriptor; a write-only open reopens its own file
// (through /proc, so it is surely the same one) for them.
int lockDescriptor(int fd, WORD access) {
  if (access != DOS_OPEN_WRITE) return fd;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

// What a DOS file may be on the host: a file, or a character device (the
// DOS devices). A FIFO, a socket or a block device is refused.
bool isOpenable(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISCHR(st.st_mode); }

// Opens the final object of a resolved name in the directory the walk holds:
// no link is followed (one swapped in meanwhile is refused) and the open
// never waits, as a FIFO's would for its other end.
WORD openLeaf(const Resolved& r, int flags, int& fd) {
  fd = openEntry(r.leafFd(), r.leafName.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENXIO) return DOSERR_ACCESS_DENIED;
    return DosErrorFromErrno(errno);
  }
  struct stat st {};
  WORD error = ::fstat(fd, &st) != 0 ? DosErrorFromErrno(errno) : isOpenable(st) ? DOSERR_NONE : DOSERR_ACCESS_DENIED;
  if (error) {
    ::close(fd);
    return error;
  }
  int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return DOSERR_NONE;
}

WORD openResolved(const Resolved& r, int flags, WORD access, WORD sharing, WORD* handle) {
  int modeFlags = access == DOS_OPEN_READ ? O_RDONLY : access == DOS_OPEN_WRITE ? O_WRONLY : O_RDWR;
  int fd = -1;
  if (WORD error = openLeaf(r, modeFlags | flags, fd)) return error;
  OpenFile file;
  file.fd = fd;
  file.access = access;
  file.lockFd = lockDescriptor(fd, access);
  if (file.lockFd >= 0) {
    if (WORD error = takeSharing(file.lockFd, access, sharing)) {
      closeFds(file);
      return error;
    }
  }
  WORD h = addFile(file);
  if (!h) {
    closeFds(file);
    return DOSERR_TOO_MANY_FILES;
  }
  *handle = h;
  return DOSERR_NONE;
}

WORD createFile(LPCSTR name, WORD attributes, bool mustBeNew, WORD* handle) {
  if (!handle) return DOSERR_INVALID_FUNCTION;
  *handle = 0;
  Resolved r;
  if (WORD error = resolveName(name, Want::MaybeMissing, r)) return error;
  if (r.isRoot()) return DOSERR_ACCESS_DENIED;
  if (r.exists) {
    if (mustBeNew) return DOSERR_FILE_EXISTS;
    if (!isOpenable(r.st) || (attributesOf(r.lastDos, r.st) & DOSATTR_READONLY)) return DOSERR_ACCESS_DENIED;
  }
  // Truncate only once the sharing modes of other opens allow writing.
  WORD h = 0;
  int flags = O_CREAT | (mustBeNew ? O_EXCL : 0);
  WORD error = openResolved(r, flags, DOS_OPEN_READWRITE, DOS_SHARE_COMPAT, &h);
  if (error) return error;
  OpenFile file;
  findFile(h, file);
  if ((!mustBeNew && ::ftruncate(file.fd, 0) != 0) ||
      ((attributes & DOSATTR_READONLY) && ::fchmod(file.fd, 0444) != 0)) {
    error = DosErrorFromErrno(errno);
    DosClose(h);
    return error;
  }
  *handle = h;
  return DOSERR_NONE;
}

}  // namespace

}  // namespace dos

using namespace dos;

PLATFORM_API WORD DosOpen(LPCSTR name, WORD mode, WORD* handle) {
  if (!handle) return DOSERR_INVALID_FUNCTION;
  *handle = 0;
  WORD access = mode & 0x07;
  WORD sharing = mode & 0x70;
  if (access > DOS_OPEN_READWRITE || sharing > DOS_SHARE_DENYNONE) return DOSERR_INVALID_ACCESS;
  Resolved r;
  if (WORD error = resolveName(name, Want::Existing, r)) return error;
  if (r.isRoot() || !isOpenable(r.st)) return DOSERR_ACCESS_DENIED;
  // The read-only attribute holds for every user, the super-user included.
  if (access != DOS_OPEN_READ && (attributesOf(r.lastDos, r.st) & DOSATTR_READONLY)) return DOSERR_ACCESS_DENIED;
  return openResolved(r, 0, access, sharing, handle);
}

PLATFORM_API WORD DosCreate(LPCSTR name, WORD attributes, WORD* handle) {
  return createFile(name, attributes, false, handle);
}

PLATFORM_API WORD DosCreateNew(LPCSTR name, WORD attributes, WORD* handle) {
  return createFile(name, attributes, true, handle);
}

PLATFORM_API WORD DosClose(WORD handle) {
  OpenFiles& t = table();
  OpenFile file;
  {
    std::lock_guard<std::mutex> guard(t.lock);
    const OpenFile* found = t.files.find(handle);
    if (!found) return DOSERR_INVALID_HANDLE;
    file = *found;
    t.files.erase(handle);
  }
  if (file.lockFd >= 0 && file.lockFd != file.fd) ::close(file.lockFd);
  return ::close(file.fd) == 0 ? DOSERR_NONE : DosErrorFromErrno(errno);
}

PLATFORM_API int PlatformDosHostDescriptor(WORD handle) {
  OpenFile file;
  return findFile(handle, file) ? file.fd : -1;
}

PLATFORM_API WORD DosRead(WORD handle, void* buffer, WORD count, WORD* done) {
  if (done) *done = 0;
  OpenFile file;
  if (!findFile(handle, file)) return DOSERR_INVALID_HANDLE;
  if (!buffer || !done) return DOSERR_INVALID_FUNCTION;
  if (file.access == DOS_OPEN_WRITE) return DOSERR_ACCESS_DENIED;
  size_t total = 0;
  while (total < count) {
    ssize_t n = ::read(file.fd, static_cast<char*>(buffer) + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (total == 0) return DosErrorFromErrno(errno);
      break;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  *done = static_cast<WORD>(total);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosWrite(WORD handle, const void* buffer, WORD count, WORD* done) {
  if (done) *done = 0;
  OpenFile file;
  if (!findFile(handle, file)) return DOSERR_INVALID_HANDLE;
  if ((!buffer && count) || !done) return DOSERR_INVALID_FUNCTION;
  if (file.access == DOS_OPEN_READ) return DOSERR_ACCESS_DENIED;
  size_t total = 0;
  while (total < count) {
    ssize_t n = ::write(file.fd, static_cast<const char*>(buffer) + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A full disk (or a file-size limit) shows as a short count, as on DOS.
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;
      if (total == 0) return DosErrorFromErrno(errno);
      break;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  *done = static_cast<WORD>(total);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosSeek(WORD handle, LONG offset, WORD origin, DWORD* position) {
  if (position) *position = 0;
  OpenFile file;
  if (!findFile(handle, file)) return DOSERR_INVALID_HANDLE;
  int whence = origin == DOS_SEEK_SET ? SEEK_SET : origin == DOS_SEEK_CUR ? SEEK_CUR : SEEK_END;
  if (origin > DOS_SEEK_END) return DOSERR_INVALID_FUNCTION;
  off_t where = ::lseek(file.fd, offset, whence);
  if (where < 0) return DosErrorFromErrno(errno);
  if (position) *position = where > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<DWORD>(where);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosTruncate(WORD handle) {
  OpenFile file;
  if (!findFile(handle, file)) return DOSERR_INVALID_HANDLE;
  if (file.access == DOS_OPEN_READ) return DOSERR_ACCESS_DENIED;
  off_t where = ::lseek(file.fd, 0, SEEK_CUR);
  if (where < 0 || ::ftruncate(file.fd, where) != 0) return DosErrorFromErrno(errno);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosGetFileSize(WORD handle, DWORD* size) {
  if (size) *size = 0;
  OpenFile file;
  if (!findFile(handle, file)) return DOSERR_INVALID_HANDLE;
  struct stat st {};
  if (!size) return DOSERR_INVALID_FUNCTION;
  if (::fstat(file.fd, &st) != 0) return DosErrorFromErrno(errno);
  *size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<DWORD>(st.st_size);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosGetFileTime(WORD handle, WORD* time, WORD* date) {
  OpenFile file;
  if (!findFile(handle, file)) return DOSERR_INVALID_HANDLE;
  if (!time || !date) return DOSERR_INVALID_FUNCTION;
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return DosErrorFromErrno(errno);
  dosTimeOf(st.st_mtime, *time, *date);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosSetFileTime(WORD handle, WORD time, WORD date) {
  OpenFile file;
  if (!findFile(handle, file)) return DOSERR_INVALID_HANDLE;
  struct timespec times[2]{};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = hostTimeOf(time, date);
  if (::futimens(file.fd, times) != 0) return DosErrorFromErrno(errno);
  return DOSERR_NONE;
}
