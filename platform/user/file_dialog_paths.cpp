// The file dialogs' names: typed text made into a full DOS name against the
// dialog's folder, the filter list read with bounds, and the lists filled
// through LB_DIR and CB_DIR.
#include <platform/codepages.h>
#include <platform/dos.h>

#include <cstring>

#include "user/file_dialog_internal.h"

namespace platform::user {
namespace {

constexpr size_t kMostFilterPairs = 64;
constexpr size_t kLongestFilterText = 255;
constexpr int kDriveCapacity = 64;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string joinName(const std::string& folder, const std::string& name) {
  if (folder.empty() || isSeparator(folder.back())) return folder + name;
  return folder + "\\" + name;
}

std::string lowered(std::string text) {
  AnsiLower(text.data());
  return text;
}

bool hasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

std::string driveFolder(char letter) {
  char current[kDriveCapacity] = "";
  BYTE drive = BYTE(std::toupper(static_cast<unsigned char>(letter)) - 'A');
  if (!DosDriveValid(drive) || DosGetCurrentDir(BYTE(drive + 1), current, sizeof current) != DOSERR_NONE) return "";
  return std::string(1, char('A' + drive)) + ":\\" + current;
}

WORD fullName(const std::string& folder, const std::string& typed, std::string* full) {
  std::string absolute;
  if (typed.size() >= 2 && typed[1] == ':') {
    if (typed.size() > 2 && isSeparator(typed[2])) {
      absolute = typed;
    } else {
      std::string start = driveFolder(typed[0]);
      if (start.empty()) return DOSERR_INVALID_DRIVE;
      absolute = joinName(start, typed.substr(2));
    }
  } else if (!typed.empty() && isSeparator(typed[0])) {
    absolute = folder.substr(0, 2) + typed;
  } else {
    absolute = joinName(folder, typed);
  }
  char qualified[DOS_NAME_CAPACITY];
  if (absolute.size() >= DOS_NAME_CAPACITY) return DOSERR_PATH_NOT_FOUND;
  WORD error = DosQualifyName(absolute.c_str(), qualified, sizeof qualified);
  if (error == DOSERR_NONE) *full = qualified;
  return error;
}

bool isFolder(const std::string& name) {
  WORD attributes = 0;
  return DosGetAttributes(name.c_str(), &attributes) == DOSERR_NONE && (attributes & DOSATTR_DIRECTORY);
}

std::string filterPattern(const OPENFILENAME& record, DWORD index, std::string* description) {
  const char* p = record.lpstrFilter;
  for (DWORD pair = 1; p && *p && pair <= kMostFilterPairs; ++pair) {
    size_t textLength = strnlen(p, kLongestFilterText + 1);
    if (textLength > kLongestFilterText) return "";
    const char* pattern = p + textLength + 1;
    size_t patternLength = strnlen(pattern, kLongestFilterText + 1);
    if (patternLength > kLongestFilterText) return "";
    if (pair == index || index == 0) {
      if (description) *description = std::string(p, textLength);
      return std::string(pattern, patternLength);
    }
    p = pattern + patternLength + 1;
  }
  return "";
}

DWORD filterCount(const OPENFILENAME& record) {
  DWORD count = 0;
  while (count < kMostFilterPairs && !filterPattern(record, count + 1, nullptr).empty()) ++count;
  return count;
}

void fillLists(HWND dialog, const FileDialog& state, bool drives) {
  SetDlgItemText(dialog, stc1, lowered(state.folder).c_str());
  HWND files = GetDlgItem(dialog, lst1);
  SendMessage(files, LB_RESETCONTENT, 0, 0);
  // Several patterns ("*.txt;*.doc") each add their names.
  size_t start = 0;
  while (start <= state.pattern.size()) {
    size_t end = state.pattern.find(';', start);
    std::string one = state.pattern.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!one.empty()) {
      std::string search = joinName(state.folder, one);
      SendMessage(files, LB_DIR, DDL_READWRITE | DDL_READONLY | DDL_ARCHIVE, reinterpret_cast<LPARAM>(search.c_str()));
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  HWND folders = GetDlgItem(dialog, lst2);
  SendMessage(folders, LB_RESETCONTENT, 0, 0);
  std::string every = joinName(state.folder, "*.*");
  SendMessage(folders, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>(every.c_str()));
  HWND driveList = GetDlgItem(dialog, cmb2);
  if (drives) {
    SendMessage(driveList, CB_RESETCONTENT, 0, 0);
    SendMessage(driveList, CB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("*.*"));
  }
  std::string shown = std::string("[-") + char(std::tolower(static_cast<unsigned char>(state.folder[0]))) + "-]";
  SendMessage(driveList, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(shown.c_str()));
}

}  // namespace platform::user
