// Host errno values as DOS error numbers; host times and modes as DOS dates,
// times and attributes.
#include "dos_internal.h"

#include <cerrno>
#include <ctime>

PLATFORM_API WORD DosErrorFromErrno(int hostErrno) {
  switch (hostErrno) {
    case 0: return DOSERR_NONE;
    case ENOENT: return DOSERR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DOSERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOSERR_TOO_MANY_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENOTEMPTY: return DOSERR_ACCESS_DENIED;
    case EBADF: return DOSERR_INVALID_HANDLE;
    case ENOMEM: return DOSERR_NOT_ENOUGH_MEMORY;
    case EINVAL: return DOSERR_INVALID_FUNCTION;
    case ENODEV:
    case ENXIO: return DOSERR_INVALID_DRIVE;
    case EBUSY: return DOSERR_CURRENT_DIRECTORY;
    case EXDEV: return DOSERR_NOT_SAME_DEVICE;
    case ETXTBSY:
    case EAGAIN: return DOSERR_SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DOSERR_DISK_FULL;
    case EEXIST: return DOSERR_FILE_EXISTS;
    default: return DOSERR_GENERAL_FAILURE;
  }
}

namespace dos {

WORD attributesOf(const std::string& hostName, const struct stat& st) {
  WORD attributes = S_ISDIR(st.st_mode) ? DOSATTR_DIRECTORY : DOSATTR_ARCHIVE;
  if (!hostName.empty() && hostName[0] == '.' && hostName != "." && hostName != "..") attributes |= DOSATTR_HIDDEN;
  if (!(st.st_mode & S_IWUSR)) attributes |= DOSATTR_READONLY;
  return attributes;
}

// DOS stores local time in two-second steps from 1980 to 2107; times outside
// that range are pinned to its ends.
void dosTimeOf(time_t when, WORD& time, WORD& date) {
  struct tm local {};
  if (!::localtime_r(&when, &local) || local.tm_year < 80) {
    time = 0;
    date = DOS_MAKEDATE(1980, 1, 1);
    return;
  }
  if (local.tm_year > 207) {
    time = DOS_MAKETIME(23, 59, 58);
    date = DOS_MAKEDATE(2107, 12, 31);
    return;
  }
  time = DOS_MAKETIME(local.tm_hour, local.tm_min, local.tm_sec);
  date = DOS_MAKEDATE(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

time_t hostTimeOf(WORD time, WORD date) {
  struct tm local {};
  local.tm_year = (date >> 9) + 80;
  local.tm_mon = ((date >> 5) & 0x0F) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  local.tm_isdst = -1;
  return ::mktime(&local);
}

}  // namespace dos
