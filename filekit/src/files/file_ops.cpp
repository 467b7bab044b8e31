// File-system exports: existence, delete, rename, directories, attributes
// and the current drive and directory.
#include <platform/dos.h>

#include <cstring>

#include "errors/errors.h"
#include "names/names.h"

using namespace filekit;

namespace {

bool prepareChecked(LPCSTR name, WorkName& work) {
  if (!name || std::strlen(name) >= nameLimit(name)) {
    setFileError(QFILE_ERR_INVALID_NAME);
    return false;
  }
  return passesNameCheck(name) && prepareName(name, work);
}

bool isBareDrive(const char* name) { return name[0] && name[1] == ':' && name[2] == '\0'; }

}  // namespace

FILEKIT_API BOOL QFILEEXISTS(LPCSTR name) {
  WorkName work;
  if (!prepareChecked(name, work)) return FALSE;
  QuietErrors quiet;
  WORD attributes = 0;
  if (WORD error = DosGetAttributes(work, &attributes)) {
    setDosError(error);
    return FALSE;
  }
  return TRUE;
}

FILEKIT_API BOOL QFILEDELETE(LPCSTR name) {
  WorkName work;
  if (!prepareChecked(name, work)) return FALSE;
  QuietErrors quiet;
  WORD attributes = 0;
  WORD error = DosGetAttributes(work, &attributes);
  if (!error) error = (attributes & DOSATTR_DIRECTORY) ? DosRemoveDir(work) : DosDelete(work);
  if (error) {
    setDosError(error);
    return FALSE;
  }
  return TRUE;
}

FILEKIT_API BOOL QFILERENAME(LPCSTR oldName, LPCSTR newName) {
  WorkName from, to;
  if (!prepareChecked(oldName, from) || !prepareChecked(newName, to)) return FALSE;
  QuietErrors quiet;
  if (WORD error = DosRename(from, to)) {
    setDosError(error);
    return FALSE;
  }
  return TRUE;
}

FILEKIT_API BOOL QFILECREATEDIR(LPCSTR name) {
  WorkName work;
  if (!prepareDirectoryName(name, work)) return FALSE;
  QuietErrors quiet;
  WORD attributes = 0;
  if (DosGetAttributes(work, &attributes) == DOSERR_NONE) {
    if (attributes & DOSATTR_DIRECTORY) return TRUE;
    setFileError(QFILE_ERR_FILE_EXISTS);
    return FALSE;
  }
  if (WORD error = DosMakeDir(work)) {
    setDosError(error);
    return FALSE;
  }
  return TRUE;
}

FILEKIT_API BOOL QFILEGETATTRIBUTES(LPCSTR name, WORD* attributes) {
  if (!attributes) {
    setFileError(QFILE_ERR_INTERNAL);
    return FALSE;
  }
  WorkName work;
  if (!prepareDirectoryName(name, work)) return FALSE;
  QuietErrors quiet;
  constexpr WORD kOurs = QFILE_ATTR_READONLY | QFILE_ATTR_HIDDEN | QFILE_ATTR_DIRECTORY | QFILE_ATTR_DRIVE;
  if (isBareDrive(work)) {
    BYTE drive = static_cast<BYTE>(work[0] - 'A');
    if (drive >= 26 || !DosDriveValid(drive)) {
      setFileError(QFILE_ERR_INVALID_DRIVE);
      return FALSE;
    }
    *attributes = static_cast<WORD>((*attributes & ~kOurs) | QFILE_ATTR_DRIVE);
    return TRUE;
  }
  WORD dos = 0;
  if (WORD error = DosGetAttributes(work, &dos)) {
    setDosError(error);
    return FALSE;
  }
  WORD bits = 0;
  if (dos & DOSATTR_READONLY) bits |= QFILE_ATTR_READONLY;
  if (dos & DOSATTR_HIDDEN) bits |= QFILE_ATTR_HIDDEN;
  if (dos & DOSATTR_DIRECTORY) bits |= QFILE_ATTR_DIRECTORY;
  *attributes = static_cast<WORD>((*attributes & ~kOurs) | bits);
  return TRUE;
}

FILEKIT_API BOOL QFILEGETPATH(LPSTR buffer) {
  if (!buffer) {
    setFileError(QFILE_ERR_INTERNAL);
    return FALSE;
  }
  buffer[0] = '\0';
  char current[64];
  QuietErrors quiet;
  if (WORD error = DosGetCurrentDir(0, current, sizeof current)) {
    setDosError(error);
    return FALSE;
  }
  fromDosCodePage(current);
  size_t length = std::strlen(current);
  buffer[0] = static_cast<char>('A' + DosGetDrive());
  buffer[1] = ':';
  buffer[2] = '\\';
  std::memcpy(buffer + 3, current, length);
  if (length) buffer[3 + length++] = '\\';
  buffer[3 + length] = '\0';
  return TRUE;
}

FILEKIT_API BOOL QFILESETPATH(LPCSTR path) {
  WorkName work;
  if (!prepareDirectoryName(path, work)) return FALSE;
  QuietErrors quiet;
  if (work[0] && work[1] == ':') {
    BYTE drive = static_cast<BYTE>(work[0] - 'A');
    if (drive >= 26 || DosSetDrive(drive) != DOSERR_NONE) {
      setFileError(QFILE_ERR_INVALID_DRIVE);
      return FALSE;
    }
    if (work[2] == '\0') return TRUE;
  }
  if (WORD error = DosChangeDir(work)) {
    setDosError(error);
    return FALSE;
  }
  return TRUE;
}
