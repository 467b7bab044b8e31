// The menu loop: while a menu is open it takes every message itself. Mouse
// and key input drive the menu (menu_input.cpp); everything else (painting,
// timers, posts) is dispatched as usual. When nothing is waiting the owner
// hears WM_ENTERIDLE and the loop sleeps in the idle wait. Without a screen
// nobody can click, so once the menu responder has been asked and no input
// waits, the menu closes. The chosen command is posted when the menu has
// closed: WM_COMMAND, or WM_SYSCOMMAND from a system menu.
#include "display/backend.h"
#include "display/display_internal.h"
#include "user/menu_tracker.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

MenuTracker* gTracking = nullptr;

HMENU innermostMenu(const MenuTracker& t) { return t.open.empty() ? t.bar : t.open.back().menu; }

// The responder's answer is a command somewhere in the open menu; it is
// highlighted for the owner and taken when enabled.
void askResponder(MenuTracker& t) {
  UINT answer = display::askMenuResponder(innermostMenu(t), t.owner);
  if (!answer || t.ended) return;
  HMENU container = 0;
  size_t index = 0;
  if (!locateCommand(t.root, answer, &container, &index)) return;
  sendMenuSelect(t, container, int(index), false);
  chooseItem(t, *itemAt(container, index));
}

// Nothing waits: true when the loop should wait for more, false when the
// menu should close because no input can come.
bool idle(MenuTracker& t, bool* offered) {
  MSG msg;
  if (!*offered) {
    *offered = true;
    askResponder(t);
    return true;
  }
  HWND shown = t.open.empty() ? t.owner : t.open.back().window;
  SendMessage(t.owner, WM_ENTERIDLE, MSGF_MENU, MAKELPARAM(shown, 0));
  if (t.ended || !IsWindow(t.owner)) return true;
  if (PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) return true;
  if (!display::backend()) return false;
  WaitMessage();
  return true;
}

void run(MenuTracker& t) {
  HWND previousCapture = SetCapture(t.owner);
  bool offered = false;
  MSG msg;
  while (!t.ended && IsWindow(t.owner)) {
    if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (!idle(t, &offered)) break;
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      break;
    }
    if (CallMsgFilter(&msg, MSGF_MENU)) continue;
    if (menuInput(t, msg)) continue;
    DispatchMessage(&msg);
  }
  closeFrom(t, 0);
  if (MenuItem* title = t.title >= 0 ? itemAt(t.bar, size_t(t.title)) : nullptr) {
    title->flags &= ~UINT(MF_HILITE);
    DrawMenuBar(t.owner);
  }
  if (GetCapture() == t.owner) {
    ReleaseCapture();
    if (previousCapture) SetCapture(previousCapture);
  }
  if (!IsWindow(t.owner)) return;
  SendMessage(t.owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
  if (t.haveChoice) PostMessage(t.owner, t.system ? WM_SYSCOMMAND : WM_COMMAND, WPARAM(t.chosen), 0);
}

// Runs one tracking; a menu asked for while another is open is refused.
template <typename Start>
bool track(MenuTracker& t, Start start) {
  if (gTracking) return false;
  gTracking = &t;
  SendMessage(t.owner, WM_INITMENU, t.root, 0);
  if (IsWindow(t.owner) && IsMenu(t.root) && start()) run(t);
  else if (IsWindow(t.owner)) SendMessage(t.owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
  gTracking = nullptr;
  return true;
}

int titleWithMnemonic(HMENU bar, char letter) {
  Menu* record = findMenu(bar);
  char wanted = char(std::toupper(static_cast<unsigned char>(letter)));
  if (!record || !wanted) return -1;
  for (size_t i = 0; i < record->items.size(); ++i)
    if (mnemonicOf(record->items[i].text) == wanted) return int(i);
  return -1;
}

}  // namespace

bool menuTracking() { return gTracking != nullptr; }

bool menuBarAt(HWND window, POINT screen) {
  Window* record = findWindow(window);
  if (!record || (record->style & WS_CHILD) || !GetMenu(window)) return false;
  RECT bar = barScreenRect(window);
  return screen.x >= bar.left && screen.x < bar.right && screen.y >= bar.top && screen.y < bar.bottom;
}

void trackMenuBar(HWND owner, int title, MenuStart start) {
  MenuTracker t;
  t.owner = owner;
  t.bar = GetMenu(owner);
  t.root = t.bar;
  t.buttonDown = start == MenuStart::MouseOnTitle;
  if (!t.bar || title < 0 || title >= GetMenuItemCount(t.bar)) return;
  track(t, [&] {
    bool open = start != MenuStart::KeyOnTitle;
    selectTitle(t, title, open, start == MenuStart::KeyOpenTitle, start == MenuStart::MouseOnTitle);
    return t.title >= 0;
  });
}

bool trackPopupMenu(HMENU menu, UINT flags, POINT at, HWND owner) {
  MenuTracker t;
  t.owner = owner;
  t.root = menu;
  t.trackFlags = flags;
  t.rootOrigin = at;
  Menu* record = findMenu(menu);
  t.system = record && record->system;
  // The button that opened the menu may still be down: letting it go over
  // an item chooses that item.
  t.buttonDown = GetKeyState(VK_LBUTTON) < 0 || ((flags & TPM_RIGHTBUTTON) && GetKeyState(VK_RBUTTON) < 0);
  return track(t, [&] { return openRootPopup(t); });
}

bool openItemRect(HWND owner, HMENU menu, int position, RECT* screen) {
  if (!screen || position < 0) return false;
  if (gTracking && gTracking->owner == owner) {
    for (const OpenPopup& level : gTracking->open) {
      if (level.menu != menu || size_t(position) >= level.layout.items.size()) continue;
      RECT window = windowScreenRect(level.window);
      *screen = gdi::offsetRect(level.layout.items[size_t(position)], window.left, window.top);
      return true;
    }
  }
  if (menu != GetMenu(owner)) return false;
  std::vector<RECT> titles = barTitleRects(menu, barScreenRect(owner));
  if (size_t(position) >= titles.size()) return false;
  *screen = titles[size_t(position)];
  return true;
}

// A press on the menu bar: the menu under it opens and follows the mouse.
void clickMenuBar(HWND window, POINT inWindow, const RECT&) {
  RECT r = windowScreenRect(window);
  POINT screen{inWindow.x + r.left, inWindow.y + r.top};
  std::vector<RECT> titles = barTitleRects(GetMenu(window), barScreenRect(window));
  for (size_t i = 0; i < titles.size(); ++i) {
    const RECT& title = titles[i];
    if (screen.x >= title.left && screen.x < title.right && screen.y >= title.top && screen.y < title.bottom) {
      trackMenuBar(window, int(i), MenuStart::MouseOnTitle);
      return;
    }
  }
}

// Alt and a letter: the title with that mnemonic opens, its first item
// highlighted; a title that is a command of its own is taken at once.
bool openMenuByMnemonic(HWND window, char letter) {
  HWND top = topLevelOf(window);
  HMENU bar = GetMenu(top);
  int title = titleWithMnemonic(bar, letter);
  if (title < 0) return false;
  MenuItem item = *itemAt(bar, size_t(title));
  if (isInactive(item)) return true;
  if (item.flags & MF_POPUP) {
    trackMenuBar(top, title, MenuStart::KeyOpenTitle);
  } else if (!menuTracking()) {
    SendMessage(top, WM_INITMENU, bar, 0);
    PostMessage(top, WM_COMMAND, WPARAM(item.id), 0);
  }
  return true;
}

// Alt or F10 alone: the bar's first title is highlighted, nothing open yet.
void enterMenuByKey(HWND window) {
  HWND top = topLevelOf(window);
  if (GetMenu(top) && GetMenuItemCount(GetMenu(top)) > 0) trackMenuBar(top, 0, MenuStart::KeyOnTitle);
}

}  // namespace platform::user
