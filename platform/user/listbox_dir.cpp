// LB_DIR and CB_DIR: a list filled with the names DOS find-first/next gives
// for a pattern, directories as "[name]" and drives as "[-c-]", lower case
// and in the ANSI code page like every other list text.
#include <cstring>
#include <string>

#include <platform/codepages.h>
#include <platform/dos.h>

#include "user/control_support.h"

namespace platform::user {
namespace {

// Longer than any DOS path: such a pattern cannot name anything.
constexpr size_t kPatternCapacity = 128;
constexpr WORD kFileAttributes = DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE;
constexpr BYTE kDriveCount = 26;

bool wanted(const DOSFINDBUFFER& found, WORD flags) {
  if (found.attribute & DOSATTR_VOLUME) return false;
  if (found.attribute & DOSATTR_DIRECTORY) return (flags & DDL_DIRECTORY) && std::strcmp(found.name, ".") != 0;
  if (!(flags & DDL_EXCLUSIVE)) return true;
  return found.attribute & flags & kFileAttributes;
}

std::string shownName(const DOSFINDBUFFER& found) {
  char name[sizeof found.name + 1] = "";
  std::memcpy(name, found.name, sizeof found.name);
  name[sizeof found.name] = '\0';
  OemToAnsi(name, name);
  AnsiLower(name);
  if (found.attribute & DOSATTR_DIRECTORY) return std::string("[") + name + "]";
  return name;
}

// Adds one text; remembers the index of the last one added.
bool add(HWND list, const std::string& text, LRESULT& last) {
  LRESULT index = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (index == LB_ERRSPACE || index == LB_ERR) {
    last = index;
    return false;
  }
  last = index;
  return true;
}

// Only exclusive requests for drives or directories alone skip the files.
bool searchesFiles(WORD flags) { return !(flags & DDL_EXCLUSIVE) || (flags & (kFileAttributes | DDL_DIRECTORY)); }

LRESULT addFiles(HWND list, WORD flags, LPCSTR pattern, LRESULT& last) {
  size_t length = pattern ? strnlen(pattern, kPatternCapacity) : 0;
  if (length >= kPatternCapacity) return LB_ERR;
  std::string oem = length ? std::string(pattern, length) : std::string("*.*");
  AnsiToOem(oem.c_str(), oem.data());
  DOSFINDBUFFER found;
  WORD error = DosFindFirst(oem.c_str(), WORD(flags & (DDL_HIDDEN | DDL_SYSTEM | DDL_DIRECTORY)), &found);
  if (error == DOSERR_PATH_NOT_FOUND || error == DOSERR_INVALID_DRIVE) return LB_ERR;
  for (; error == DOSERR_NONE; error = DosFindNext(&found)) {
    if (!wanted(found, flags)) continue;
    if (!add(list, shownName(found), last)) {
      DosFindClose(&found);
      return last;
    }
  }
  return LB_OKAY;
}

LRESULT addDrives(HWND list, LRESULT& last) {
  for (BYTE drive = 0; drive < kDriveCount; ++drive) {
    if (!DosDriveValid(drive)) continue;
    std::string text = std::string("[-") + char('a' + drive) + "-]";
    if (!add(list, text, last)) return last;
  }
  return LB_OKAY;
}

}  // namespace

LRESULT listDirectory(HWND list, WORD flags, LPCSTR pattern) {
  LRESULT last = LB_ERR;
  if (searchesFiles(flags)) {
    LRESULT result = addFiles(list, flags, pattern, last);
    if (result < 0) return result;
  }
  if (flags & DDL_DRIVES) {
    LRESULT result = addDrives(list, last);
    if (result < 0) return result;
  }
  return last;
}

}  // namespace platform::user
