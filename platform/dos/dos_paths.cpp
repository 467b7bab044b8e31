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
  std::string hostName = r.hostPath.substr(r.hostPath.rfind('/') + 1);
  *attributes = r.isRoot() ? static_cast<WORD>(DOSATTR_DIRECTORY) : attributesOf(hostName, r.st);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosSetAttributes(LPCSTR name, WORD attributes) {
  Resolved r;
  if (WORD error = resolveName(name, Want::Existing, r)) return error;
  if (r.isRoot()) return DOSERR_ACCESS_DENIED;
  mode_t mode = r.st.st_mode & 07777;
  if (attributes & DOSATTR_READONLY)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else if (!(mode & S_IWUSR))
    mode |= (S_IWUSR | S_IWGRP | S_IWOTH) & ~currentUmask();
  if (::chmod(r.hostPath.c_str(), mode) != 0) return DosErrorFromErrno(errno);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosDelete(LPCSTR name) {
  Resolved r;
  if (WORD error = resolveName(name, Want::Existing, r)) return error;
  if (r.isRoot() || S_ISDIR(r.st.st_mode)) return DOSERR_ACCESS_DENIED;
  if (!(r.st.st_mode & S_IWUSR)) return DOSERR_ACCESS_DENIED;
  if (::unlink(r.hostPath.c_str()) != 0) return DosErrorFromErrno(errno);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosMakeDir(LPCSTR name) {
  Resolved r;
  WORD error = resolveName(name, Want::MaybeMissing, r);
  if (error) return error;
  if (r.isRoot() || r.exists) return DOSERR_ACCESS_DENIED;
  if (::mkdir(r.hostPath.c_str(), 0777) != 0) return DosErrorFromErrno(errno == EEXIST ? EACCES : errno);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosRemoveDir(LPCSTR name) {
  Resolved r;
  WORD error = resolveName(name, Want::Existing, r);
  if (error == DOSERR_FILE_NOT_FOUND) return DOSERR_PATH_NOT_FOUND;
  if (error) return error;
  if (r.isRoot() || isCurrentDirectory(r)) return DOSERR_CURRENT_DIRECTORY;
  if (!S_ISDIR(r.st.st_mode)) return DOSERR_PATH_NOT_FOUND;
  if (::rmdir(r.hostPath.c_str()) != 0) return DosErrorFromErrno(errno);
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
  if (::renameat2(AT_FDCWD, source.hostPath.c_str(), AT_FDCWD, target.hostPath.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL) return DosErrorFromErrno(errno == EEXIST ? EACCES : errno);
    if (::rename(source.hostPath.c_str(), target.hostPath.c_str()) != 0) return DosErrorFromErrno(errno);
  }
  return DOSERR_NONE;
}
