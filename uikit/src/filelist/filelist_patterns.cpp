// Filling the list with the local files that match a text of patterns.
#include <string>
#include <vector>

#include <filekit.h>
#include <platform/codepages.h>

#include "filelist/filelist_record.h"

namespace uikit::filelist {
namespace {

constexpr WORD kNormalFiles = 0;

// The patterns of the text, split at commas and blanks. The caller's text
// is read, never written.
std::vector<std::string> splitPatterns(LPCSTR text) {
  std::vector<std::string> patterns;
  std::string current;
  for (const char* c = text; c && *c; ++c) {
    if (*c == ',' || *c == ' ') {
      if (!current.empty()) patterns.push_back(std::move(current));
      current.clear();
    } else {
      current += *c;
    }
  }
  if (!current.empty()) patterns.push_back(std::move(current));
  return patterns;
}

void addMatches(HWND control, const std::string& pattern) {
  QFILEMATCH match = QFILEINITMATCH(pattern.c_str(), kNormalFiles, nullptr, nullptr, nullptr);
  if (!match) return;
  char found[QFILE_MATCH_BUFFER];
  char name[QFILE_MATCH_BUFFER];
  // DOS names are shown in lower case; a long-name drive's as the host has them.
  const bool keepCase = QFILELONGNAMES(pattern.c_str()) != FALSE;
  while (QFILEGETMATCH(match, found)) {
    if (!QFILEEXTRACTFILENAME(found, name)) continue;
    if (!keepCase) AnsiLower(name);
    if (FILELISTADDITEM(control, FILELIST_SORT_NAME, 0, name) < 0) break;  // the list is full
  }
  QFILEDONEMATCH(match);
}

}  // namespace

void fillFromPatterns(HWND control, LPCSTR patterns) {
  FileList* record = recordOf(control);
  if (!record || !record->inner) return;
  HWND inner = record->inner;
  SendMessage(inner, WM_SETREDRAW, FALSE, 0);
  resetItems(control);
  for (const std::string& pattern : splitPatterns(patterns)) addMatches(control, pattern);
  if (!IsWindow(inner)) return;
  SendMessage(inner, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(inner, nullptr, TRUE);
}

}  // namespace uikit::filelist
