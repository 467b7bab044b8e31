// Per-task file errors and their texts.
#include "errors/errors.h"

#include <filekit.h>
#include <platform/dos.h>
#include <platform/module.h>

#include <cstdlib>
#include <mutex>

namespace filekit {

namespace {

// One small record per task that ever had an error, kept for the life of
// the library, as every program of the process shares it.
struct ErrorRecord {
  HTASK task;
  short code;
  ErrorRecord* next;
};

std::mutex gLock;
ErrorRecord* gHead = nullptr;

ErrorRecord* recordOf(HTASK task) {
  for (ErrorRecord* record = gHead; record; record = record->next)
    if (record->task == task) return record;
  return nullptr;
}

}  // namespace

short fileErrorFromDos(WORD dosError) {
  static const struct {
    WORD dos;
    short code;
  } kTable[] = {
      {DOSERR_NONE, QFILE_ERR_NONE},
      {DOSERR_FILE_NOT_FOUND, QFILE_ERR_INVALID_NAME},
      {DOSERR_PATH_NOT_FOUND, QFILE_ERR_INVALID_PATH},
      {DOSERR_TOO_MANY_FILES, QFILE_ERR_TOO_MANY_FILES},
      {DOSERR_ACCESS_DENIED, QFILE_ERR_ACCESS_DENIED},
      {DOSERR_INVALID_HANDLE, QFILE_ERR_INVALID_HANDLE},
      {DOSERR_INVALID_DRIVE, QFILE_ERR_INVALID_DRIVE},
      {DOSERR_CURRENT_DIRECTORY, QFILE_ERR_CURRENT_DIRECTORY},
      {DOSERR_FILE_EXISTS, QFILE_ERR_FILE_EXISTS},
      // A file another program holds open must read as "in use", not as a
      // miscellaneous failure: the server answers it with its own reply.
      {DOSERR_SHARING_VIOLATION, QFILE_ERR_SHARING},
  };
  for (const auto& pair : kTable)
    if (pair.dos == dosError) return pair.code;
  return QFILE_ERR_MISC;
}

void setFileError(short code) {
  HTASK task = GetCurrentTask();
  std::lock_guard<std::mutex> guard(gLock);
  if (ErrorRecord* record = recordOf(task)) {
    record->code = code;
    return;
  }
  HLOCAL block = LocalAlloc(LPTR, sizeof(ErrorRecord));
  auto* record = static_cast<ErrorRecord*>(block ? LocalLock(block) : nullptr);
  if (!record) return;  // no memory: the code is lost
  record->task = task;
  record->code = code;
  record->next = gHead;
  gHead = record;
}

short setDosError(WORD dosError) {
  short code = fileErrorFromDos(dosError);
  setFileError(code);
  return code;
}

}  // namespace filekit

FILEKIT_API short QFILEERRORVAL(void) {
  HTASK task = GetCurrentTask();
  std::lock_guard<std::mutex> guard(filekit::gLock);
  const filekit::ErrorRecord* record = filekit::recordOf(task);
  return record ? record->code : 0;
}

FILEKIT_API void QFILEERRORCLEAR(void) { filekit::setFileError(QFILE_ERR_NONE); }

FILEKIT_API int QFILEERRORSTRING(short code, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  return LoadString(PlatformModuleInstance(), static_cast<UINT>(std::abs(static_cast<int>(code))), buffer, size);
}
