// What the menu files share: the menu records behind the handles, the
// measuring of bars and pop-ups, their drawing, and the modal loop that
// tracks an open menu.
#pragma once

#include <platform/gdi.h>
#include <platform/user.h>

#include <string>
#include <utility>
#include <vector>

namespace platform::user {

struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  HMENU popup = 0;
  std::string text;     // "&Copy\tCtrl+C": the label, then the accelerator text
  HBITMAP checked = 0;  // SetMenuItemBitmaps; 0 draws the platform's own mark
  HBITMAP unchecked = 0;
};

struct Menu {
  bool popup = false;
  bool system = false;  // a window's system menu: its commands are WM_SYSCOMMAND
  std::vector<MenuItem> items;
};

Menu* findMenu(HMENU menu);
MenuItem* itemAt(HMENU menu, size_t index);
// The command item of that id in a menu or its pop-ups.
bool locateCommand(HMENU menu, UINT id, HMENU* owner, size_t* index);

inline bool isSeparator(const MenuItem& item) { return (item.flags & MF_SEPARATOR) != 0; }
inline bool isInactive(const MenuItem& item) { return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0; }
// The letter after a single '&', upper-cased; 0 when the label has none.
char mnemonicOf(const std::string& text);
// The label and the accelerator text (after the tab) of an item.
std::pair<std::string, std::string> menuItemTexts(const MenuItem& item);

// What an owner answers WM_MENUCHAR with, in the high word.
constexpr WORD kMenuCharBeep = 0;
constexpr WORD kMenuCharClose = 1;
constexpr WORD kMenuCharExecute = 2;  // the low word names the item to take

// ---- measuring ------------------------------------------------------------
constexpr int kMenuBarHeight = 19;
constexpr int kBarTitleMargin = 16;  // added to a title's text width
constexpr int kPopupBorder = 1;
constexpr int kPopupShadow = 2;  // dark band right of and below the frame
constexpr int kCheckColumn = 16;
constexpr int kArrowColumn = 16;
constexpr int kAcceleratorGap = 16;
constexpr int kItemPadding = 3;  // above and below the text of an item
constexpr int kSeparatorHeight = 9;

HFONT menuFont();
// The titles of a menu bar, in the coordinates of `bar` (a window's
// non-client coordinates).
std::vector<RECT> barTitleRects(HMENU bar, const RECT& barRect);

struct PopupLayout {
  int width = 0;  // the whole window, frame and shadow included
  int height = 0;
  std::vector<RECT> items;   // in the window's coordinates
  int acceleratorRight = 0;  // where accelerator texts end
};
PopupLayout popupLayout(HMENU menu);
// The item under a point of a pop-up window; -1 when none.
int popupItemAt(const PopupLayout& layout, POINT inWindow);

// Where a pop-up opens on the screen: below a bar title, right of the item
// of a parent pop-up (left of it when the screen ends), kept on the screen.
POINT dropDownOrigin(HWND owner, int title, const PopupLayout& layout);
POINT submenuOrigin(const RECT& parentScreen, const RECT& itemInParent, const PopupLayout& layout);
POINT keepOnScreen(POINT origin, const PopupLayout& layout);
// The menu bar of a window on the screen; empty when it has none.
RECT barScreenRect(HWND owner);

// ---- drawing ----------------------------------------------------------------
// A menu bar's titles, the one with MF_HILITE inverted.
void drawBarTitles(HMENU bar, HDC dc, const RECT& barRect);
void drawPopup(HDC dc, HMENU menu, const PopupLayout& layout, int highlighted);
// The window class of open pop-ups; its windows never take activation.
extern const char kMenuPopupClass[];
HWND createPopupWindow(HWND owner, HMENU menu, POINT origin, const PopupLayout& layout);
void setPopupHighlight(HWND popup, int index);

// ---- tracking -----------------------------------------------------------------
// How a tracking starts: on a title of the bar held by the mouse, on a
// title chosen from the keyboard (its pop-up open or not), or a pop-up of
// its own (TrackPopupMenu).
enum class MenuStart { MouseOnTitle, KeyOnTitle, KeyOpenTitle };
void trackMenuBar(HWND owner, int title, MenuStart start);
bool trackPopupMenu(HMENU menu, UINT flags, POINT at, HWND owner);
bool menuTracking();
// The screen rectangle of an item of a menu that is open, or of a bar
// title; false when the item is not shown.
bool openItemRect(HWND owner, HMENU menu, int position, RECT* screen);

}  // namespace platform::user
