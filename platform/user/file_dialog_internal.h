// What the file dialogs' parts share.
#pragma once

#include <platform/commdlg.h>

#include <string>

namespace platform::user {

struct FileDialog {
  OPENFILENAME* record = nullptr;
  bool saving = false;
  std::string folder;   // the folder shown, a full DOS name ("E:\DATA", "E:\")
  std::string pattern;  // of the chosen filter, or typed ("*.txt;*.doc")
  UINT okMessage = 0, selectionMessage = 0, shareMessage = 0, helpMessage = 0;
};

std::string joinName(const std::string& folder, const std::string& name);
std::string lowered(std::string text);
bool hasWildcard(const std::string& text);
// The current folder of a drive letter as a full name; empty for a drive
// that is not there.
std::string driveFolder(char letter);
// Typed text ("x.txt", "..\x", "\dir\x", "d:x", "d:\x") as a full DOS name
// against `folder`; a DOS error when it cannot be one.
WORD fullName(const std::string& folder, const std::string& typed, std::string* full);
bool isFolder(const std::string& name);
// The pattern of filter pair `index` (1 = the first; 0 also the first) and
// its description; empty past the end or for a text without terminator
// within bounds.
std::string filterPattern(const OPENFILENAME& record, DWORD index, std::string* description);
DWORD filterCount(const OPENFILENAME& record);
// The folder's name, its files of the pattern and its folders; the drive
// list too when `drives` (it changes only when drives come and go).
void fillLists(HWND dialog, const FileDialog& state, bool drives = false);

}  // namespace platform::user
