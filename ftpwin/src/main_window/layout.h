// Which controls of the main window show in which state, and where they go.
// The window state is one bit of each group below; a control shows when its
// mask holds all three of the current bits.
#pragma once

#include <platform/user.h>

#include <vector>

namespace ftpwin {

// View.
inline constexpr unsigned kStateCommandView = 0x001;
inline constexpr unsigned kStateNormalView = 0x002;
inline constexpr unsigned kStateSplitView = 0x004;
// Login.
inline constexpr unsigned kStateLoggedIn = 0x010;
inline constexpr unsigned kStateNotLoggedIn = 0x020;
// Server list.
inline constexpr unsigned kStateNoServerList = 0x100;
inline constexpr unsigned kStateServerList = 0x200;
inline constexpr unsigned kStateServerTree = 0x400;  // a server list with its directory tree

inline constexpr unsigned kMaskPanes = 0x736;
inline constexpr unsigned kMaskServerNames = 0x716;
inline constexpr unsigned kMaskServerList = 0x616;
inline constexpr unsigned kMaskServerTree = 0x416;
inline constexpr unsigned kMaskDropPicture = 0x116;
inline constexpr unsigned kMaskLoginFields = 0x726;
inline constexpr unsigned kMaskSplitBar = 0x734;
inline constexpr unsigned kMaskCommandWindow = 0x735;
inline constexpr unsigned kMaskAlways = 0x737;

// The views as WINDOW-VIEW stores them.
inline constexpr char kViewNormal = 'D';
inline constexpr char kViewCommand = 'C';
inline constexpr char kViewSplit = 'S';

struct LayoutEntry {
  int id = 0;
  HWND window = 0;
  unsigned mask = 0;
  RECT start{};  // where the template put it, in client pixels
  RECT placed{};
  bool shown = false;
  bool enabled = false;
  bool placedOnce = false;
};

// Distances read from the template when the window starts.
struct LayoutMetrics {
  int clientWidth = 0;  // of the template's client area
  int clientHeight = 0;
  int paneTop = 0;  // below the toolbar
  int paneBottom = 0;
  int margin = 0;  // the client group's left margin
  int editHeight = 0;
  int minPaneHeight = 0;
  int directoryRatio = 0;  // percent of the pane height where "Current Directory" starts
  int minWidth = 0;        // of the whole window
  int minHeight = 0;
};

struct Layout {
  std::vector<LayoutEntry> entries;
  LayoutMetrics metrics;
  unsigned state = kStateNormalView | kStateNotLoggedIn | kStateNoServerList;
};

struct MainWindow;

// Builds the table from the window's controls as the template placed them.
void buildLayout(MainWindow& w);
// The view the window shows: WINDOW-VIEW, with the split view normal where
// the screen is too low for it and any unknown value normal too.
char shownView(const MainWindow& w);
// The state bits from the window's view, login and server list.
unsigned layoutState(const MainWindow& w);
// Places, shows and hides every control for the current state and size.
void relayout(MainWindow& w);
// The split position (percent of the client height) for a split bar whose
// top is at `barTop`; -1 when the window has no height (minimised).
int splitPercent(int barTop, int clientHeight);
// The pane bottom for a split position and a client height.
int splitPaneBottom(int percent, int clientHeight, const LayoutMetrics& m);
const LayoutEntry* layoutEntry(const MainWindow& w, int id);

}  // namespace ftpwin
