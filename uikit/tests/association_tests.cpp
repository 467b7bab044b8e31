// Help associations and the module folder.
#include <gtest/gtest.h>

#include <string>

#include <platform/gdi.h>
#include <platform/kernel.h>
#include <platform/module.h>
#include <platform/user.h>
#include <uikit.h>

namespace {

LRESULT CALLBACK plainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

HWND makeWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "associationTestWindow";
    registered = RegisterClass(&wc);
  }
  return CreateWindow("associationTestWindow", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
}

TEST(HelpAssociationDeathTest, ASixtyFifthWindowEndsTheProgram) {
  EXPECT_EXIT(
      {
        for (int i = 0; i < 65; ++i) QMBASSOCIATE(makeWindow(), "help.hlp", 0);
      },
      ::testing::ExitedWithCode(3), "qMessageBoxf Help Table is full.  Increase MAX_HELP_TABLE_ENTRIES.");
}

TEST(HelpAssociation, DestroyedWindowsGiveTheirEntriesBack) {
  for (int round = 0; round < 3; ++round) {
    HWND windows[64];
    for (HWND& w : windows) {
      w = makeWindow();
      EXPECT_EQ(QMBASSOCIATE(w, "a.hlp", 0), 1);
    }
    EXPECT_EQ(QMBASSOCIATEHELP(windows[0], "b.hlp"), 1);  // the same entry again, no new one
    for (HWND w : windows) DestroyWindow(w);
  }
}

// A font swapped in for one box comes back out, leaving the help file and
// the font set before; a window without an entry takes none for 0.
TEST(HelpAssociation, ASwappedFontGivesTheOneBeforeBack) {
  HWND window = makeWindow();
  const HANDLE fixed = GetStockObject(SYSTEM_FIXED_FONT), system = GetStockObject(SYSTEM_FONT);
  EXPECT_EQ(QMBSWAPFONT(window, 0), HANDLE(0));
  QMBASSOCIATEHELP(window, "a.hlp");
  EXPECT_EQ(QMBSWAPFONT(window, fixed), HANDLE(0));
  EXPECT_EQ(QMBSWAPFONT(window, 0), fixed);
  QMBASSOCIATE(window, nullptr, system);
  EXPECT_EQ(QMBSWAPFONT(window, fixed), system);
  EXPECT_EQ(QMBSWAPFONT(window, system), fixed);
  EXPECT_EQ(QMBSWAPFONT(window, 0), system);
  DestroyWindow(window);
}

TEST(InstanceDirectory, IsTheModuleFileWithoutItsName) {
  char folder[512];
  int length = GETINSTANCEDIRECTORY(PlatformModuleInstance(), folder, sizeof folder);
  char full[512];
  GetModuleFileName(PlatformModuleInstance(), full, sizeof full);
  ASSERT_GT(length, 2);
  EXPECT_EQ(std::string(full).substr(0, size_t(length) + 1), std::string(folder) + "\\");
  EXPECT_EQ(GETINSTANCEDIRECTORY(0x7777, folder, sizeof folder), 0);
  EXPECT_EQ(GETINSTANCEDIRECTORY(PlatformModuleInstance(), folder, 4), 3);
  EXPECT_STREQ(folder, "C:\\");
}

}  // namespace
