// Name handling shared by the streams, the file operations and matching.
#pragma once

#include <filekit.h>
#include <platform/dos.h>

namespace filekit {

// Work buffers hold a long-name drive's longest name; names on other drives
// keep the QFILE_NAME_MAX limit (nameLimit).
constexpr size_t kWorkBuffer = DOS_LONG_PATH_CAPACITY;
using WorkName = char[kWorkBuffer];
// A stream's full name, as QFILEGETFILENAME gives it.
using FullName = char[QFILE_NAME_MAX];
static_assert(QFILE_LONG_NAME_MAX == DOS_LONG_PATH_CAPACITY, "FILEKIT takes what a long-name drive holds");

// True when a name lies on a long-name drive: its own drive, else the
// current one.
bool onLongNameDrive(LPCSTR name);
// The longest name, terminator included, the calls take for a name's drive.
size_t nameLimit(LPCSTR name);

inline bool isSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// The check of the last component: 8.3 (0, or error 5, 18 or 19), or on a
// long-name drive the long rules (0, 5 for a character a name cannot hold,
// 18 for more than DOS_LONG_NAME_MAX bytes).
short nameCheckCode(LPCSTR name);
// Applies the name check and stores its error; true when the name passes.
bool passesNameCheck(LPCSTR name);

// Copies a name into the work buffer in the form the DOS services take:
// upper case (the case given on a long-name drive), DOS code page. A null
// name, or one longer than its drive takes, is refused with error 5 before
// anything is copied.
bool prepareName(LPCSTR name, WorkName& work);
// The same for a name that may carry a trailing separator, which is dropped
// unless it follows ':'.
bool prepareDirectoryName(LPCSTR name, WorkName& work);

// Upper case of the Windows character set.
void ansiUpperInPlace(char* text);
// Names on their way to and from the DOS services.
void toDosCodePage(char* text);
void fromDosCodePage(char* text);

// The absolute form of a prepared name against the current drive and
// directory: "." dropped, ".." never above the root, '\' separators, cut at
// 127 characters; on a long-name drive the long form, or the short one
// (aliases) when the long one does not fit.
void makeFullName(const char* prepared, FullName& full);

// Keeps the platform's critical-error prompts away for one call.
class QuietErrors {
 public:
  QuietErrors() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
  ~QuietErrors() { SetErrorMode(previous_); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  UINT previous_;
};

}  // namespace filekit
