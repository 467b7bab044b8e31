// Menus and accelerators: menus from templates in a dialog, choosing
// commands, grayed and checked items, menu bar clicks, pop-up menus through
// the menu responder, and accelerator tables.
#include <gtest/gtest.h>

#include <platform/gdi.h>
#include <platform/kernel.h>

#include "gui_test_support.h"

namespace {

using guitest::commands;
using guitest::pump;

std::vector<HMENU> gPopups;
BOOL CALLBACK menuDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_INITMENUPOPUP) gPopups.push_back(HMENU(wParam));
  return guitest::recordingDialog(dialog, message, wParam, lParam);
}

class MenuDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    commands().clear();
    gPopups.clear();
    dialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(400), 0, menuDialog);
    ASSERT_NE(dialog, 0);
    ShowWindow(dialog, SW_SHOW);
    pump();
  }
  void TearDown() override { DestroyWindow(dialog); }
  HWND dialog = 0;
};

TEST_F(MenuDialog, TheTemplateMenuIsTheDialogsMenuBar) {
  HMENU bar = GetMenu(dialog);
  ASSERT_NE(bar, 0);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), 510u);
  EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
  char text[32];
  EXPECT_EQ(GetMenuString(bar, 520, text, sizeof text, MF_BYCOMMAND), 11);
  EXPECT_STREQ(text, "Cu&t\tCtrl+X");
  EXPECT_TRUE(GetMenuState(bar, 520, MF_BYCOMMAND) & MF_GRAYED);
  // The menu bar sits between the caption and the client area.
  RECT window, client;
  GetWindowRect(dialog, &window);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  GetClientRect(dialog, &client);
  EXPECT_GT(origin.y - window.top, GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) - 2);
}

TEST_F(MenuDialog, ChoosingACommandOpensItsPopupAndSendsTheCommand) {
  EXPECT_TRUE(PlatformChooseMenuItem(dialog, 521));
  pump();
  EXPECT_EQ(commands(), std::vector<WORD>{521});
  EXPECT_EQ(gPopups, std::vector<HMENU>{GetSubMenu(GetMenu(dialog), 1)});
  // A grayed item is not carried out until it is enabled.
  EXPECT_FALSE(PlatformChooseMenuItem(dialog, 520));
  EXPECT_EQ(EnableMenuItem(GetMenu(dialog), 520, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_TRUE(PlatformChooseMenuItem(dialog, 520));
  pump();
  EXPECT_EQ(commands(), (std::vector<WORD>{521, 520}));
  EXPECT_FALSE(PlatformChooseMenuItem(dialog, 9999));
}

TEST_F(MenuDialog, MenusChangeAtRunTime) {
  HMENU file = GetSubMenu(GetMenu(dialog), 0);
  EXPECT_TRUE(AppendMenu(file, MF_STRING, 111, "&1. settings.qfw"));
  EXPECT_TRUE(InsertMenu(file, 0, MF_BYPOSITION | MF_STRING, 112, "&New"));
  EXPECT_TRUE(ModifyMenu(GetMenu(dialog), 510, MF_BYCOMMAND | MF_STRING, 510, "O&pen server"));
  EXPECT_EQ(CheckMenuItem(file, 111, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
  EXPECT_TRUE(GetMenuState(file, 111, MF_BYCOMMAND) & MF_CHECKED);
  char text[32];
  GetMenuString(file, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "O&pen server");
  EXPECT_EQ(GetMenuItemCount(file), 5);
  EXPECT_TRUE(DeleteMenu(file, 111, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuState(file, 111, MF_BYCOMMAND), UINT(-1));
}

// A menu put inside itself, directly or through its pop-ups, would make
// every search by command run forever; such items are refused.
TEST_F(MenuDialog, AMenuCannotBecomeItsOwnPopup) {
  HMENU bar = GetMenu(dialog);
  HMENU file = GetSubMenu(bar, 0);
  HMENU inner = CreatePopupMenu();
  EXPECT_TRUE(AppendMenu(file, MF_POPUP, UINT(inner), "&More"));
  EXPECT_FALSE(AppendMenu(inner, MF_POPUP, UINT(inner), "&Self"));
  EXPECT_FALSE(AppendMenu(inner, MF_POPUP, UINT(bar), "&Bar"));
  EXPECT_FALSE(InsertMenu(inner, 0, MF_BYPOSITION | MF_POPUP, UINT(file), "&File"));
  EXPECT_FALSE(ModifyMenu(bar, 510, MF_BYCOMMAND | MF_POPUP, UINT(bar), "&Loop"));
  EXPECT_EQ(GetMenuState(bar, 9999, MF_BYCOMMAND), UINT(-1));  // the search ends
  EXPECT_EQ(GetMenuItemCount(inner), 0);
}

UINT chooseCopy(HMENU menu, HWND, void*) { return GetMenuItemID(menu, 1); }

TEST_F(MenuDialog, AClickOnTheMenuBarOpensThePopupForTheResponder) {
  PLATFORMMENURESPONDER previous = PlatformSetMenuResponder(chooseCopy, nullptr);
  RECT window;
  GetWindowRect(dialog, &window);
  POINT client{0, 0};
  ClientToScreen(dialog, &client);
  // The second title of the bar, "&Edit", lies right of "&File" and its margins.
  HDC dc = GetDC(dialog);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  int fileTitle = LOWORD(GetTextExtent(dc, "File", 4)) + 16;
  ReleaseDC(dialog, dc);
  PlatformClickAt(dialog, fileTitle + 10, -8, 0);
  pump();
  PlatformSetMenuResponder(previous, nullptr);
  EXPECT_EQ(commands(), std::vector<WORD>{521});
  ASSERT_EQ(gPopups.size(), 1u);
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 700, "A");
  AppendMenu(popup, MF_STRING, 701, "B");
  previous = PlatformSetMenuResponder(chooseCopy, nullptr);
  EXPECT_TRUE(TrackPopupMenu(popup, TPM_LEFTALIGN, 0, 0, 0, dialog, nullptr));
  pump();
  PlatformSetMenuResponder(previous, nullptr);
  EXPECT_EQ(commands(), (std::vector<WORD>{521, 701}));
  EXPECT_TRUE(DestroyMenu(popup));
  EXPECT_FALSE(IsMenu(popup));
}

TEST_F(MenuDialog, AcceleratorsTurnKeysIntoCommands) {
  HACCEL table = LoadAccelerators(PlatformModuleInstance(), MAKEINTRESOURCE(600));
  ASSERT_NE(table, 0);
  SetFocus(GetDlgItem(dialog, 401));
  PlatformPressKey(VK_F5, 0);
  PlatformPressKey('O', MK_CONTROL);
  PlatformTypeText("q");  // plain q is not ^Q
  PlatformPressKey('Q', MK_CONTROL);
  PlatformPressKey(VK_DELETE, 0);  // 520 is grayed: swallowed, no command
  MSG msg;
  for (int i = 0; i < 200 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++i) {
    if (TranslateAccelerator(dialog, table, &msg)) continue;
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  EXPECT_EQ(commands(), (std::vector<WORD>{610, 510, 611}));
  EXPECT_EQ(guitest::textOf(GetDlgItem(dialog, 401)), "q");
  EXPECT_EQ(LoadAccelerators(PlatformModuleInstance(), MAKEINTRESOURCE(601)), 0);
}

}  // namespace

namespace {

UINT chooseFirst(HMENU menu, HWND, void*) { return GetMenuItemID(menu, 0); }

TEST_F(MenuDialog, AltAndATitlesLetterOpensThatMenu) {
  PLATFORMMENURESPONDER previous = PlatformSetMenuResponder(chooseFirst, nullptr);
  SetFocus(GetDlgItem(dialog, 401));
  PlatformPressKey('F', 0x10);
  pump();
  PlatformSetMenuResponder(previous, nullptr);
  EXPECT_EQ(commands(), std::vector<WORD>{510});
  EXPECT_EQ(gPopups, std::vector<HMENU>{GetSubMenu(GetMenu(dialog), 0)});
}

}  // namespace
