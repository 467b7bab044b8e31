// WinHelp: opens or reuses the viewer of a help file and carries out the
// command on it. Faults of the file or of the request are told to the
// person in a message box; the caller learns of them from FALSE.
#include <platform/help.h>

#include <cstdio>
#include <string>

#include "shell/help_texts.h"
#include "shell/help_viewer.h"

namespace platform::help {
namespace {

void tell(HWND owner, const std::string& text) {
  MessageBox(IsWindow(owner) ? owner : 0, text.c_str(), kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

// The open viewer of the file, or a new one when the file reads cleanly.
Viewer* viewerFor(HWND owner, const std::string& name) {
  if (Viewer* open = viewerByName(name)) return open;
  HelpFile file;
  std::string where;
  ReadError error = readHelpFile(name, &file, &where);
  if (error != ReadError::none) {
    char text[HELP_MAX_TEXT];
    std::snprintf(text, sizeof text, kCannotOpen, name.c_str(), readErrorText(error));
    tell(owner, text);
    return nullptr;
  }
  return openViewer(name, std::move(file));
}

bool showContext(HWND owner, Viewer& v, DWORD context) {
  if (showTopic(v, context, true)) return true;
  char text[HELP_MAX_TEXT];
  std::snprintf(text, sizeof text, kNoContext, v.name.c_str(), static_cast<unsigned long>(context));
  tell(owner, text);
  return false;
}

// An exact keyword shows its topic; anything else opens the search on it.
void showKeyword(Viewer& v, const std::string& keyword, bool partial) {
  std::vector<DWORD> topics = topicsWithKeyword(v, keyword);
  if (!topics.empty() && !(partial && keyword.empty())) showTopic(v, topics.front(), true);
  else showSearch(v, keyword);
}

std::string textOf(uintptr_t data) {
  const char* text = reinterpret_cast<const char*>(data);
  if (!text) return {};
  size_t length = 0;
  while (length < HELP_MAX_TEXT && text[length]) ++length;
  return std::string(text, length);
}

}  // namespace
}  // namespace platform::help

PLATFORM_API BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, uintptr_t data) {
  using namespace platform::help;
  bool named = helpFile && helpFile[0];
  if (command == HELP_QUIT) {
    if (!named) closeAllViewers();
    else if (Viewer* v = viewerByName(canonicalHelpName(helpFile))) closeViewer(*v);
    return TRUE;
  }
  if (!named) return FALSE;
  const std::string name = canonicalHelpName(helpFile);
  Viewer* v = viewerFor(window, name);
  if (!v) return FALSE;
  bool shown = true;
  switch (command) {
    case HELP_CONTEXT: shown = showContext(window, *v, DWORD(data)); break;
    case HELP_CONTENTS: showTopic(*v, v->file.contents, true); break;
    case HELP_HELPONHELP: showTopic(*v, kHowToUseContext, true); break;
    case HELP_KEY: showKeyword(*v, textOf(data), false); break;
    case HELP_PARTIALKEY: showKeyword(*v, textOf(data), true); break;
    default: shown = false; break;
  }
  // A message box above may have let the person close the viewer.
  v = viewerByName(name);
  if (!v) return FALSE;
  bringToFront(*v);
  return shown;
}

PLATFORM_API HWND PlatformHelpViewer(LPCSTR helpFile) {
  using namespace platform::help;
  if (!helpFile || !helpFile[0]) return 0;
  Viewer* v = viewerByName(canonicalHelpName(helpFile));
  return v ? v->frame : 0;
}
