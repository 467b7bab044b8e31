// The views and the split position, without a server.
#include <gtest/gtest.h>
#include <platform/display.h>
#include <string>

#include "main_window/layout.h"
#include "main_window/main_window_ids.h"
#include "support/main_window_driver.h"
#include "test_home.h"

namespace {

using namespace ftpwin;
using ftpwintest::MainWindowDriver;

class Layout : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(driver.ready()); }
  int clientHeight() const {
    RECT r{};
    GetClientRect(driver.window(), &r);
    return r.bottom;
  }
  RECT rectOf(int id) const {
    RECT r{};
    GETWINDOWRECTREL(driver.control(id), driver.window(), &r);
    return r;
  }
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  MainWindowDriver driver{21, client.path()};
};

TEST_F(Layout, EachViewShowsItsControls) {
  struct Case {
    int tool;
    char view;
    bool panes, split, command;
  };
  const Case cases[] = {{kToolCommand, 'C', false, false, true},
                        {kToolSplit, 'S', true, true, true},
                        {kToolNormal, 'D', true, false, false}};
  for (const Case& c : cases) {
    driver.clickTool(c.tool);
    const WORD view = driver.settings().enums[FTPE_WINDOW_VIEW];
    EXPECT_EQ(view, WORD(c.view));
    EXPECT_EQ(bool(IsWindowVisible(driver.control(kIdClientList))), c.panes) << c.view;
    EXPECT_EQ(bool(IsWindowVisible(driver.control(kIdServerName))), c.panes) << c.view;
    EXPECT_EQ(bool(IsWindowVisible(driver.control(kIdSplitBar))), c.split) << c.view;
    EXPECT_EQ(bool(IsWindowVisible(driver.control(kIdCommandWindow))), c.command) << c.view;
    EXPECT_TRUE(IsWindowVisible(driver.control(kIdStatusLine)));
    EXPECT_TRUE(IsWindowVisible(driver.control(kIdToolbar)));
  }
}

// The View menu marks the view the window shows, also when the record
// holds no view the window knows (the window then shows the normal one),
// and moves its mark with each view chosen.
TEST_F(Layout, TheViewMenuMarksTheViewShown) {
  auto marked = [&] {
    HMENU menu = GetMenu(driver.window());
    std::string views;
    for (int id : {kCmdViewNormal, kCmdViewCommand, kCmdViewSplit})
      views += (GetMenuState(menu, UINT(id), MF_BYCOMMAND) & MF_CHECKED) ? '*' : '-';
    return views;
  };
  EXPECT_EQ(marked(), "*--");
  // A value no view has (a foreign settings file's) shows the normal view,
  // and that is the one marked once the menu is brought up to date.
  driver.settings().enums[FTPE_WINDOW_VIEW] = 'X';
  driver.chooseMenu(kCmdClientSize);
  EXPECT_TRUE(IsWindowVisible(driver.control(kIdClientList)));
  EXPECT_EQ(marked(), "*--");
  driver.chooseMenu(kCmdClientSize);
  driver.chooseMenu(kCmdViewCommand);
  EXPECT_EQ(marked(), "-*-");
  driver.chooseMenu(kCmdViewSplit);
  EXPECT_EQ(marked(), "--*");
  driver.chooseMenu(kCmdViewNormal);
  EXPECT_EQ(marked(), "*--");
}

TEST_F(Layout, TheSplitPositionIsAPercentOfTheClientHeightAndDraggingRecordsIt) {
  driver.settings().numbers[FTPNUM_WINDOW_SPLIT_POSITION] = 70;
  driver.clickTool(kToolSplit);
  EXPECT_NEAR(rectOf(kIdSplitBar).top, clientHeight() * 70 / 100, 1);
  // The bar dragged up to 35 percent of the height records 35.
  HWND bar = driver.control(kIdSplitBar);
  const int from = 2, to = clientHeight() * 35 / 100 - rectOf(kIdSplitBar).top + 2;
  PlatformMouseDown(bar, 50, from, MK_LBUTTON);
  PlatformMouseMove(bar, 50, to, MK_LBUTTON);
  PlatformMouseUp(bar, 50, to, 0);
  driver.pump();
  const WORD recorded = driver.settings().numbers[FTPNUM_WINDOW_SPLIT_POSITION];
  EXPECT_NEAR(recorded, 35, 1);
}

// A minimised window has no client height: the split bar's notice must not
// divide by it, and the position stays what it was.
TEST_F(Layout, ASplitNoticeWhileMinimisedKeepsThePosition) {
  EXPECT_EQ(splitPercent(100, 0), -1);
  EXPECT_EQ(splitPercent(150, 300), 50);
  driver.settings().numbers[FTPNUM_WINDOW_SPLIT_POSITION] = 60;
  driver.clickTool(kToolSplit);
  ShowWindow(driver.window(), SW_MINIMIZE);
  driver.pump();
  SendMessage(driver.window(), WM_COMMAND, kIdSplitBar, MAKELPARAM(driver.control(kIdSplitBar), FTPSPLIT_DRAGEND));
  driver.pump();
  const WORD kept = driver.settings().numbers[FTPNUM_WINDOW_SPLIT_POSITION];
  EXPECT_EQ(kept, 60);
  ShowWindow(driver.window(), SW_RESTORE);
  driver.pump();
  EXPECT_TRUE(IsWindowVisible(driver.control(kIdSplitBar)));
}

TEST_F(Layout, TheOpenItemNamesTheServerOrEndsInDots) {
  char text[64] = "";
  GetMenuString(GetMenu(driver.window()), kCmdConnect, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "O&pen...");
  driver.type(kIdServerName, "ftp.example.invalid");
  GetMenuString(GetMenu(driver.window()), kCmdConnect, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "O&pen ftp.example.invalid");
}

// A selection in the command window's output can be copied, not cut: Cut
// is gray while one exists and comes back when it goes.
TEST_F(Layout, CutIsGrayWhileTheCommandOutputHasASelection) {
  driver.clickTool(kToolCommand);
  HWND command = driver.control(kIdCommandWindow);
  for (const char* line : {"first line of output", "second line of output"})
    SendMessage(command, FTPCWND_ADD_LINE, 1, reinterpret_cast<LPARAM>(line));
  SendMessage(command, FTPCWND_SHOW_END, 0, 0);
  driver.pump();
  const auto cutGrayed = [&] {
    return (GetMenuState(GetMenu(driver.window()), kCmdCut, MF_BYCOMMAND) & MF_GRAYED) != 0;
  };
  EXPECT_FALSE(cutGrayed());
  // Inside the first output line (the area keeps a margin).
  constexpr int kLineY = 10, kFromX = 10, kToX = 80;
  PlatformMouseDown(command, kFromX, kLineY, MK_LBUTTON);
  PlatformMouseMove(command, kToX, kLineY, MK_LBUTTON);
  PlatformMouseUp(command, kToX, kLineY, 0);
  driver.pump();
  EXPECT_TRUE(cutGrayed());
  // A click without a drag leaves no selection.
  PlatformMouseDown(command, kToX, kLineY, MK_LBUTTON);
  PlatformMouseUp(command, kToX, kLineY, 0);
  driver.pump();
  EXPECT_FALSE(cutGrayed());
}

}  // namespace
