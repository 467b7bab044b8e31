// Services on names: attributes, delete, directories and rename.
#include "dos_internal.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace dos;

namespace {

mode_t currentUmask() {
  mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

bool isCurrentDirectory(const Resolved& r) {
  std::vector<std::string> parts = r.dosParts;
  if (!r.isRoot()) parts.push_back(r.lastDos);
  return parts == currentDirParts(r.drive);
}

}  // namespace

PLATFORM_API WORD DosGetAttributes(LPCSTR name, WORD* attributes) {
  if (!attributes) return DOSERR_INVALID_FUNCTION;
  *attributes = 0;
  Resolved r;
  if (WORD error = resolveName(name, Want::Existing, r)) return error;
  *attributes = r.isRoot() ? static_cast<WORD>(DOSATTR_DIRECTORY) : attributesOf(r.entryName, r.st);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosSetAttributes(LPCSTR name, WORD attributes) {
  Resolved r;
  if (WORD error = resolveName(name, Want::Existing, r)) return error;
  if (r.isRoot()) return DOSERR_ACCESS_DENIED;
  mode_t mode = r.st.st_mode & 07777;
  if (attributes & DOSATTR_READONLY) mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else if (!(mode & S_IWUSR)) mode |= (S_IWUSR | S_IWGRP | S_IWOTH) & ~currentUmask();
  // Changes the final object itself and refuses a link swapped in meanwhile.
  if (::fchmodat(r.leafFd(), r.leafName.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0)
    return DosErrorFromErrno(errno == EOPNOTSUPP ? EACCES : errno);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosDelete(LPCSTR name) {
  Resolved r;
  if (WORD error = resolveName(name, Want::Existing, r)) return error;
  if (r.isRoot() || S_ISDIR(r.st.st_mode)) return DOSERR_ACCESS_DENIED;
  if (!(r.st.st_mode & S_IWUSR)) return DOSERR_ACCESS_DENIED;
  // Removes the name itself; a link goes, never what it points to.
  if (::unlinkat(r.parent.fd(), r.entryName.c_str(), 0) != 0) return DosErrorFromErrno(errno);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosMakeDir(LPCSTR name) {
  Resolved r;
  WORD error = resolveName(name, Want::MaybeMissing, r);
  if (error) return error;
  if (r.isRoot() || r.exists) return DOSERR_ACCESS_DENIED;
  if (::mkdirat(r.parent.fd(), r.entryName.c_str(), 0777) != 0)
    return DosErrorFromErrno(errno == EEXIST ? EACCES : errno);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosRemoveDir(LPCSTR name) {
  Resolved r;
  WORD error = resolveName(name, Want::Existing, r);
  if (error == DOSERR_FILE_NOT_FOUND) return DOSERR_PATH_NOT_FOUND;
  if (error) return error;
  if (r.isRoot() || isCurrentDirectory(r)) return DOSERR_CURRENT_DIRECTORY;
  if (!S_ISDIR(r.st.st_mode)) return DOSERR_PATH_NOT_FOUND;
  if (::unlinkat(r.parent.fd(), r.entryName.c_str(), AT_REMOVEDIR) != 0) return DosErrorFromErrno(errno);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosRename(LPCSTR from, LPCSTR to) {
  Resolved source, target;
  if (WORD error = resolveName(from, Want::Existing, source)) return error;
  if (WORD error = resolveName(to, Want::MaybeMissing, target)) return error;
  if (source.drive != target.drive) return DOSERR_NOT_SAME_DEVICE;
  if (source.isRoot() || target.isRoot()) return DOSERR_ACCESS_DENIED;
  if (target.exists) {
    // Renaming a name to another spelling of itself changes nothing.
    if (target.hostPath == source.hostPath) return DOSERR_NONE;
    return DOSERR_ACCESS_DENIED;
  }
  int fromDir = source.parent.fd(), toDir = target.parent.fd();
  const char* fromName = source.entryName.c_str();
  const char* toName = target.entryName.c_str();
  if (::renameat2(fromDir, fromName, toDir, toName, RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL) return DosErrorFromErrno(errno == EEXIST ? EACCES : errno);
    if (::renameat(fromDir, fromName, toDir, toName) != 0) return DosErrorFromErrno(errno);
  }
  return DOSERR_NONE;
}
