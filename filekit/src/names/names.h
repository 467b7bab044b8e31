// Name handling shared by the streams, the file operations and matching.
#pragma once

#include <filekit.h>

namespace filekit {

constexpr size_t kWorkBuffer = 128;
using WorkName = char[kWorkBuffer];

inline bool isSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// The 8.3 check of the last component: 0, or error 5, 18 or 19.
short nameCheckCode(LPCSTR name);
// Applies the name check and stores its error; true when the name passes.
bool passesNameCheck(LPCSTR name);

// Copies a name into the work buffer in the form the DOS services take:
// upper case, DOS code page. A null name, or one that does not fit the
// buffer, is refused with error 5 before anything is copied.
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
// 127 characters.
void makeFullName(const char* prepared, WorkName& full);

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
