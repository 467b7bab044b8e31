// The help viewer: a frame with the Contents, Search and Back buttons above
// either the topic's text (a window of its own, which scrolls and follows
// links) or the keyword search (a field and the list of matching keywords).
#pragma once

#include <platform/help.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/help_file.h"
#include "shell/help_layout.h"

namespace platform::help {

// The built-in topic on using the viewer, added to every file it reads.
inline constexpr DWORD kHowToUseContext = 0xFFFFFFFEu;

struct Viewer {
  std::string name;  // canonical DOS name of the file
  HelpFile file;
  HWND frame = 0;
  HWND text = 0;
  HWND contentsButton = 0;
  HWND searchButton = 0;
  HWND backButton = 0;
  HWND prompt = 0;
  HWND field = 0;
  HWND list = 0;
  const Topic* topic = nullptr;  // what the text shows (also while searching)
  std::vector<DWORD> history;    // the topics Back returns to, last on top
  bool searching = false;
  std::vector<std::pair<std::string, DWORD>> keywords;  // sorted, for the search
  Layout layout;
  int layoutWidth = -1;
  int scroll = 0;   // the first pixel row of the topic in view
  int chosen = -1;  // the link Tab chose
  LayoutFonts fonts{};
};

// ---- the frame and navigation (help_viewer.cpp) -----------------------------
Viewer* viewerByName(const std::string& name);
Viewer* viewerByWindow(HWND window);  // the frame or any window inside it
Viewer* openViewer(const std::string& name, HelpFile file);
void closeViewer(Viewer& viewer);
void closeAllViewers();
void bringToFront(Viewer& viewer);
// Shows a topic; with `remember` the one shown before goes on the Back list.
bool showTopic(Viewer& viewer, DWORD context, bool remember);
void goBack(Viewer& viewer);
// Opens the search with `typed` in its field and the matching keywords.
void showSearch(Viewer& viewer, const std::string& typed);
// The topics whose keyword is `keyword` (ignoring case), in file order.
std::vector<DWORD> topicsWithKeyword(const Viewer& viewer, const std::string& keyword);
// Alt and a button's letter, from whichever window has the focus.
bool buttonShortcut(Viewer& viewer, char letter);

// ---- the text window (help_text_window.cpp) ---------------------------------
extern const char kTextClass[];
void registerTextClass();
// Lays the shown topic out again (after a new topic or a new width).
void relayout(Viewer& viewer);

}  // namespace platform::help
