// The engine's calls of the platform's help viewer: by keyword, by context,
// by a dialog's title, and closing it.
#include <platform/help.h>
#include <platform/user.h>

#include <string>

#include "session/bracket.h"

namespace {

constexpr int kTitleCapacity = 256;

// A dialog's title names its help topic: the part before " - name" or
// " (Partial File)" that some titles carry, without the blanks before it.
std::string keywordOfTitle(HWND dialog) {
  char title[kTitleCapacity] = "";
  GetWindowText(dialog, title, sizeof title);
  std::string keyword = title;
  keyword = keyword.substr(0, keyword.find_first_of("-("));
  while (!keyword.empty() && keyword.back() == ' ') keyword.pop_back();
  return keyword;
}

}  // namespace

FTPCORE_API BOOL WINHELPDIALOG(HWND mainWindow, LPCSTR helpFile, HWND dialog) {
  std::string keyword = keywordOfTitle(dialog);
  return WinHelp(mainWindow, helpFile, HELP_KEY, uintptr_t(keyword.c_str()));
}

FTPCORE_API BOOL WINHELPSTRING(HWND mainWindow, LPCSTR helpFile, LPCSTR keyword) {
  return WinHelp(mainWindow, helpFile, HELP_KEY, uintptr_t(keyword ? keyword : ""));
}

FTPCORE_API BOOL WINHELPCONTEXT(HWND mainWindow, LPCSTR helpFile, DWORD context) {
  return WinHelp(mainWindow, helpFile, HELP_CONTEXT, context);
}

FTPCORE_API BOOL WINHELPQUIT(HWND mainWindow, LPCSTR helpFile) { return WinHelp(mainWindow, helpFile, HELP_QUIT, 0); }
