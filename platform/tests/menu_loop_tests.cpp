// The menu loop as a person drives it: a menu bar and pop-ups opened by the
// mouse and by the keyboard, and what the owner hears on the way
// (WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT for each highlighted item and
// the closing one, WM_COMMAND). Steps that need an open pop-up's geometry run
// when the loop goes idle (WM_ENTERIDLE), the way a person looks before
// pointing.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <platform/gdi.h>
#include <platform/kernel.h>

#include "gui_test_support.h"

namespace {

using guitest::pump;

constexpr UINT kOpen = 510, kExit = 511, kCut = 520, kCopy = 521, kBinary = 522, kOne = 531, kTwo = 532;
constexpr UINT kAlt = 0x10;

std::vector<std::string> gLog;
std::map<HMENU, std::string> gNames;
std::deque<std::function<void()>> gIdleSteps;
int gClientClicks = 0;
bool gGrayCopyOnOpen = false;

std::string nameOf(HMENU menu) {
  auto found = gNames.find(menu);
  return found == gNames.end() ? "?" : found->second;
}

void noteSelect(WPARAM item, UINT flags, HMENU menu) {
  if (flags == 0xFFFF && !menu) {
    gLog.push_back("end");
    return;
  }
  std::string entry = "select ";
  if (flags & MF_POPUP) entry += nameOf(HMENU(item));
  else if (flags & MF_SEPARATOR) entry += "-";
  else entry += std::to_string(item);
  if (flags & MF_GRAYED) entry += " grayed";
  gLog.push_back(entry);
}

LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITMENU: gLog.push_back("init " + nameOf(HMENU(wParam))); return 0;
    case WM_INITMENUPOPUP:
      gLog.push_back("popup " + nameOf(HMENU(wParam)));
      if (gGrayCopyOnOpen) EnableMenuItem(HMENU(wParam), kCopy, MF_BYCOMMAND | MF_GRAYED);
      return 0;
    case WM_MENUSELECT: noteSelect(wParam, LOWORD(lParam), HMENU(HIWORD(lParam))); return 0;
    case WM_COMMAND: gLog.push_back("command " + std::to_string(wParam)); return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_KEYMENU) break;
      gLog.push_back("syscommand " + std::to_string(wParam));
      return 0;
    case WM_LBUTTONDOWN: ++gClientClicks; return 0;
    case WM_ENTERIDLE:
      if (wParam == MSGF_MENU && !gIdleSteps.empty()) {
        auto step = std::move(gIdleSteps.front());
        gIdleSteps.pop_front();
        step();
      }
      return 0;
    default: break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// File: Open, a separator, Recent (One, Two), Exit.
// Edit: Cut (grayed), Copy, Binary (checked).
class MenuLoop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASS wc{};
    wc.lpfnWndProc = ownerProc;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "menulooptest";
    RegisterClass(&wc);
  }
  void SetUp() override {
    bar = CreateMenu();
    file = CreatePopupMenu();
    recent = CreatePopupMenu();
    edit = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kOpen, "&Open...\tCtrl+O");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(recent, MF_STRING, kOne, "&One");
    AppendMenu(recent, MF_STRING, kTwo, "&Two");
    AppendMenu(file, MF_POPUP, UINT(recent), "&Recent");
    AppendMenu(file, MF_STRING, kExit, "E&xit");
    AppendMenu(edit, MF_STRING | MF_GRAYED, kCut, "Cu&t\tCtrl+X");
    AppendMenu(edit, MF_STRING, kCopy, "&Copy\tCtrl+C");
    AppendMenu(edit, MF_STRING | MF_CHECKED, kBinary, "&Binary");
    AppendMenu(bar, MF_POPUP, UINT(file), "&File");
    AppendMenu(bar, MF_POPUP, UINT(edit), "&Edit");
    gNames = {{bar, "bar"}, {file, "File"}, {recent, "Recent"}, {edit, "Edit"}};
    window = CreateWindow("menulooptest", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, 0, bar, 0,
                          nullptr);
    ASSERT_NE(window, 0);
    SetActiveWindow(window);
    SetFocus(window);
    pump();
    gLog.clear();
    gIdleSteps.clear();
    gClientClicks = 0;
    gGrayCopyOnOpen = false;
  }
  void TearDown() override {
    DestroyWindow(window);
    gIdleSteps.clear();
  }

  // The middle of an item (or bar title) in the owner's client coordinates.
  POINT pointOf(HMENU menu, int position) {
    RECT r{};
    EXPECT_TRUE(PlatformMenuItemRect(window, menu, position, &r)) << nameOf(menu) << " " << position;
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(window, &p);
    return p;
  }
  void down(HMENU menu, int position) {
    POINT p = pointOf(menu, position);
    PlatformMouseDown(window, p.x, p.y, 0);
  }
  void moveTo(HMENU menu, int position) {
    POINT p = pointOf(menu, position);
    PlatformMouseMove(window, p.x, p.y, MK_LBUTTON);
  }
  void up(HMENU menu, int position) {
    POINT p = pointOf(menu, position);
    PlatformMouseUp(window, p.x, p.y, 0);
  }
  void click(HMENU menu, int position) {
    POINT p = pointOf(menu, position);
    PlatformMouseMove(window, p.x, p.y, 0);
    PlatformMouseDown(window, p.x, p.y, 0);
    PlatformMouseUp(window, p.x, p.y, 0);
  }
  // Runs steps one by one, each when the open menu waits for input.
  void whenIdle(std::vector<std::function<void()>> steps) {
    for (auto& step : steps) gIdleSteps.push_back(std::move(step));
  }
  bool anyPopupShown() { return PlatformFindWindow(0, "menupopup", -1, nullptr) != 0; }

  HWND window = 0;
  HMENU bar = 0, file = 0, recent = 0, edit = 0;
};

struct KeyStroke {
  UINT key;
  UINT modifiers;
};

struct KeyCase {
  const char* what;
  std::vector<KeyStroke> keys;
  std::vector<std::string> expected;
};

TEST_F(MenuLoop, KeysMoveThroughTheMenusAndTheOwnerHearsEachHighlight) {
  const KeyCase cases[] = {
      {"Alt alone highlights the bar; Down opens it on its first item; Enter chooses",
       {{VK_MENU, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}},
       {"init bar", "select File", "popup File", "select 510", "end", "command 510"}},
      {"F10 does the same as Alt",
       {{VK_F10, 0}, {VK_RETURN, 0}, {VK_RETURN, 0}},
       {"init bar", "select File", "popup File", "select 510", "end", "command 510"}},
      {"Down skips the separator; Right opens the submenu; Enter takes its item",
       {{'F', kAlt}, {VK_DOWN, 0}, {VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}},
       {"init bar", "select File", "popup File", "select 510", "select Recent", "popup Recent", "select 531",
        "select 532", "end", "command 532"}},
      {"Up from the first item wraps to the last",
       {{'F', kAlt}, {VK_UP, 0}, {VK_RETURN, 0}},
       {"init bar", "select File", "popup File", "select 510", "select 511", "end", "command 511"}},
      {"a grayed item is highlighted but Enter does not choose it; Escape closes one level at a time",
       {{'E', kAlt}, {VK_RETURN, 0}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}},
       {"init bar", "select Edit", "popup Edit", "select 520 grayed", "select Edit", "end"}},
      {"Left and Right move along the bar with the pop-up open, wrapping at the ends",
       {{VK_F10, 0}, {VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_RIGHT, 0}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}},
       {"init bar", "select File", "select Edit", "popup Edit", "select 520 grayed", "select File", "popup File",
        "select 510", "select File", "end"}},
      {"Left leaves a submenu for its parent without closing the menu",
       {{'F', kAlt}, {VK_DOWN, 0}, {VK_RIGHT, 0}, {VK_LEFT, 0}, {VK_UP, 0}, {VK_RETURN, 0}},
       {"init bar", "select File", "popup File", "select 510", "select Recent", "popup Recent", "select 531",
        "select 510", "end", "command 510"}},
      {"a letter takes the item it underlines, without Alt once the menu is open",
       {{'E', kAlt}, {'C', 0}},
       {"init bar", "select Edit", "popup Edit", "select 520 grayed", "select 521", "end", "command 521"}},
      {"the letter of a grayed item only highlights it",
       {{'E', kAlt}, {VK_DOWN, 0}, {'T', 0}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}},
       {"init bar", "select Edit", "popup Edit", "select 520 grayed", "select 521", "select 520 grayed", "select Edit",
        "end"}},
      {"on the highlighted bar a title's letter opens it",
       {{VK_MENU, 0}, {'E', 0}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}},
       {"init bar", "select File", "select Edit", "popup Edit", "select 520 grayed", "select Edit", "end"}},
      {"Alt a second time leaves the menu", {{VK_MENU, 0}, {VK_MENU, 0}}, {"init bar", "select File", "end"}},
      {"Alt with a letter no title has opens nothing", {{'Z', kAlt}}, {}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    gLog.clear();
    int beeps = PlatformBeepCount();
    for (const KeyStroke& k : c.keys) PlatformPressKey(k.key, k.modifiers);
    pump();
    EXPECT_EQ(gLog, c.expected);
    EXPECT_FALSE(anyPopupShown());
    EXPECT_FALSE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_HILITE);
    if (c.expected.empty()) {
      EXPECT_EQ(PlatformBeepCount(), beeps + 1);
    }
  }
}

TEST_F(MenuLoop, AClickOnATitleOpensItsPopupAndAClickOnAnItemChoosesIt) {
  click(bar, 0);
  whenIdle({[&] {
    EXPECT_TRUE(IsWindowVisible(PlatformFindWindow(0, "menupopup", -1, nullptr)));
    click(file, 0);
  }});
  pump();
  EXPECT_EQ(gLog,
            (std::vector<std::string>{"init bar", "select File", "popup File", "select 510", "end", "command 510"}));
  EXPECT_FALSE(anyPopupShown());
  EXPECT_EQ(GetActiveWindow(), window);  // the pop-up never took the activation
}

TEST_F(MenuLoop, TheMenuBarRowHitTestsAsTheMenu) {
  RECT title{};
  ASSERT_TRUE(PlatformMenuItemRect(window, bar, 1, &title));
  EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(title.left + 3, title.top + 3)), HTMENU);
  POINT client{10, 10};
  ClientToScreen(window, &client);
  EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(client.x, client.y)), HTCLIENT);
}

// An item's own check bitmap (a radio dot, say) is drawn instead of the
// platform's tick.
TEST_F(MenuLoop, AnItemsOwnCheckBitmapIsDrawnInTheCheckColumn) {
  HDC screen = GetDC(0);
  HBITMAP dot = CreateCompatibleBitmap(screen, 6, 6);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, dot);
  RECT all{0, 0, 6, 6};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(memory, &all, red);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(0, screen);
  ASSERT_TRUE(SetMenuItemBitmaps(bar, kBinary, MF_BYCOMMAND, 0, dot));
  COLORREF seen = 0, unchecked = 0;
  PlatformPressKey('E', kAlt);
  whenIdle({[&] {
    HWND popup = PlatformFindWindow(0, "menupopup", -1, nullptr);
    RECT binary{}, copy{}, frame{};
    ASSERT_TRUE(PlatformMenuItemRect(window, edit, 2, &binary));
    ASSERT_TRUE(PlatformMenuItemRect(window, edit, 1, &copy));
    GetWindowRect(popup, &frame);
    int column = 8;  // the middle of the check column
    seen = COLORREF(PlatformWindowPixel(popup, binary.left + column - frame.left,
                                        (binary.top + binary.bottom) / 2 - frame.top));
    unchecked = COLORREF(PlatformWindowPixel(popup, copy.left + column - frame.left,
                                             (copy.top + copy.bottom) / 2 - frame.top));
    PlatformPressKey(VK_ESCAPE, 0);
  }});
  pump();
  EXPECT_EQ(seen, RGB(255, 0, 0));
  EXPECT_EQ(unchecked, GetSysColor(COLOR_MENU));
  DeleteObject(dot);
  DeleteObject(red);
}

TEST_F(MenuLoop, DraggingAcrossTheBarAndReleasingOnAnItemChoosesIt) {
  down(bar, 0);
  whenIdle({[&] { moveTo(bar, 1); }, [&] { moveTo(edit, 1); }, [&] { up(edit, 1); }});
  pump();
  EXPECT_EQ(gLog, (std::vector<std::string>{"init bar", "select File", "popup File", "select Edit", "popup Edit",
                                            "select 521", "end", "command 521"}));
}

TEST_F(MenuLoop, HoveringASubmenuItemOpensItAndItsItemsCanBeClicked) {
  click(bar, 0);
  whenIdle({[&] { PlatformMouseMove(window, pointOf(file, 2).x, pointOf(file, 2).y, 0); }, [&] { click(recent, 1); }});
  pump();
  EXPECT_EQ(gLog, (std::vector<std::string>{"init bar", "select File", "popup File", "select Recent", "popup Recent",
                                            "select 532", "end", "command 532"}));
}

TEST_F(MenuLoop, AGrayedItemOrASeparatorIsNeverChosenAndAClickElsewhereClosesTheMenu) {
  down(bar, 1);
  whenIdle({[&] { moveTo(edit, 0); }, [&] { up(edit, 0); },  // released on the grayed Cut: still open
            [&] { click(bar, 0); }, [&] { moveTo(file, 0); },
            [&] { moveTo(file, 1); },  // the separator takes the highlight away
            [&] { up(file, 1); },
            [&] {
              EXPECT_TRUE(anyPopupShown());
              PlatformMouseDown(window, 200, 150, 0);  // the client area, outside every menu
              PlatformMouseUp(window, 200, 150, 0);
            }});
  pump();
  EXPECT_EQ(gLog, (std::vector<std::string>{"init bar", "select Edit", "popup Edit", "select 520 grayed", "select File",
                                            "popup File", "select 510", "select -", "end"}));
  EXPECT_FALSE(anyPopupShown());
  EXPECT_EQ(gClientClicks, 0);  // the click that closed the menu went nowhere else
}

TEST_F(MenuLoop, PressingTheOpenTitleAgainOrDraggingOutClosesWithoutACommand) {
  click(bar, 0);
  whenIdle({[&] { click(bar, 0); }});
  pump();
  EXPECT_EQ(gLog, (std::vector<std::string>{"init bar", "select File", "popup File", "end"}));
  gLog.clear();
  down(bar, 1);
  whenIdle({[&] { moveTo(edit, 1); },
            [&] {
              PlatformMouseMove(window, 300, 250, MK_LBUTTON);
              PlatformMouseUp(window, 300, 250, 0);
            }});
  pump();
  EXPECT_EQ(gLog, (std::vector<std::string>{"init bar", "select Edit", "popup Edit", "select 521", "end"}));
  EXPECT_FALSE(anyPopupShown());
}

TEST_F(MenuLoop, WhatTheOwnerGraysAsThePopupOpensIsNotChosen) {
  gGrayCopyOnOpen = true;
  PlatformPressKey('E', kAlt);
  PlatformPressKey('C', 0);
  PlatformPressKey(VK_RETURN, 0);
  pump();
  EXPECT_EQ(gLog, (std::vector<std::string>{"init bar", "select Edit", "popup Edit", "select 520 grayed",
                                            "select 521 grayed", "end"}));
}

TEST_F(MenuLoop, AnOwnerThatGoesWhileItsMenuIsOpenEndsTheMenu) {
  click(bar, 0);
  whenIdle({[&] {
    // The open title is drawn highlighted in the bar meanwhile.
    RECT title{}, frame{};
    ASSERT_TRUE(PlatformMenuItemRect(window, bar, 0, &title));
    GetWindowRect(window, &frame);
    EXPECT_EQ(COLORREF(PlatformWindowPixel(window, title.left + 2 - frame.left, title.top + 2 - frame.top)),
              GetSysColor(COLOR_HIGHLIGHT));
    DestroyWindow(window);
  }});
  pump();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(anyPopupShown());
  // The loop is over: another window's menu opens again.
  HMENU other = CreateMenu();
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 901, "&Go");
  AppendMenu(other, MF_POPUP, UINT(popup), "&Other");
  window = CreateWindow("menulooptest", "Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, 0, other, 0,
                        nullptr);
  SetActiveWindow(window);
  gLog.clear();
  PlatformPressKey('O', kAlt);
  PlatformPressKey(VK_RETURN, 0);
  pump();
  EXPECT_EQ(gLog.back(), "command 901");
}

TEST_F(MenuLoop, APopupOfItsOwnTracksTheMouseAndKeysAndAsksOnlyOnce) {
  HMENU context = CreatePopupMenu();
  AppendMenu(context, MF_STRING, 701, "&Alpha");
  AppendMenu(context, MF_STRING | MF_GRAYED, 702, "&Beta");
  AppendMenu(context, MF_STRING, 703, "&Gamma");
  gNames[context] = "context";
  PlatformPressKey(VK_DOWN, 0);
  PlatformPressKey(VK_DOWN, 0);
  PlatformPressKey(VK_RETURN, 0);
  EXPECT_TRUE(TrackPopupMenu(context, TPM_LEFTALIGN, 100, 100, 0, window, nullptr));
  EXPECT_EQ(gLog,
            (std::vector<std::string>{"init context", "popup context", "select 701", "select 702 grayed", "end"}));
  pump();
  EXPECT_EQ(gLog.back(), "end");  // Enter on the grayed item chose nothing
  gLog.clear();
  whenIdle({[&] { click(context, 2); }});
  EXPECT_TRUE(TrackPopupMenu(context, TPM_LEFTALIGN, 100, 100, 0, window, nullptr));
  pump();
  EXPECT_EQ(gLog, (std::vector<std::string>{"init context", "popup context", "select 703", "end", "command 703"}));
  RECT r{};
  EXPECT_FALSE(PlatformMenuItemRect(window, context, 0, &r));  // closed again
  DestroyMenu(context);
}

TEST_F(MenuLoop, TheSystemMenuAnswersWithASystemCommand) {
  HMENU system = GetSystemMenu(window, FALSE);
  gNames[system] = "system";
  PlatformPressKey(VK_UP, 0);  // wraps to the last item, Close
  PlatformPressKey(VK_RETURN, 0);
  EXPECT_TRUE(TrackPopupMenu(system, TPM_LEFTALIGN, 40, 60, 0, window, nullptr));
  pump();
  EXPECT_EQ(gLog, (std::vector<std::string>{"init system", "popup system", "select " + std::to_string(SC_CLOSE), "end",
                                            "syscommand " + std::to_string(SC_CLOSE)}));
}

}  // namespace
