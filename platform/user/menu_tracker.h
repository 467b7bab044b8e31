// The state of an open menu while the menu loop runs: the bar title that is
// highlighted, the pop-ups open below it (each a window), and how the loop
// will end. Only one menu is tracked at a time.
#pragma once

#include <vector>

#include "user/menu_internal.h"

namespace platform::user {

struct OpenPopup {
  HMENU menu = 0;
  HWND window = 0;
  int selected = -1;
  PopupLayout layout;
};

struct MenuTracker {
  HWND owner = 0;
  HMENU bar = 0;   // the owner's menu bar; 0 for a pop-up of its own
  HMENU root = 0;  // what WM_INITMENU named: the bar or the pop-up
  bool system = false;
  UINT trackFlags = 0;  // TPM_ flags of a pop-up of its own
  POINT rootOrigin{0, 0};
  int title = -1;  // highlighted bar title
  std::vector<OpenPopup> open;
  bool ended = false;
  bool haveChoice = false;
  UINT chosen = 0;
  bool buttonDown = false;
  bool dragged = false;       // the held button went over a pop-up's items
  bool titleByHover = false;  // the open title was reached by moving, not pressed
  bool menuKeyArmed = false;  // Alt or F10 went down alone
};

// ---- changing what is open (menu_tracker.cpp) ------------------------------------
// Highlights a title; opens its pop-up when asked, with its first item
// highlighted when `selectFirst`.
void selectTitle(MenuTracker& t, int title, bool openIt, bool selectFirst, bool byMouse);
// Highlights an item of an open pop-up (-1: none), closing what was open
// below that pop-up; a separator takes the highlight away.
void selectItem(MenuTracker& t, size_t level, int index, bool byMouse);
// Opens the submenu of the highlighted item of a level.
bool openSubmenu(MenuTracker& t, size_t level, bool selectFirst, bool byMouse);
bool openRootPopup(MenuTracker& t);
void closeFrom(MenuTracker& t, size_t level);
// Takes an item as the loop's answer when it is a command that is enabled.
bool chooseItem(MenuTracker& t, const MenuItem& item);
// The next item after `from` in a direction that the keys may land on.
int nextSelectable(HMENU menu, int from, int step);
void sendMenuSelect(const MenuTracker& t, HMENU container, int index, bool byMouse);

// ---- input (menu_input.cpp) --------------------------------------------------------
// Handles a mouse or key message taken from the queue while the menu is
// open; false when it is not input the menu takes.
bool menuInput(MenuTracker& t, MSG& msg);

}  // namespace platform::user
