// The status line's texts, modes and colours, and the split bar's drag.
#include <string>

#include "windows/split_bar.h"
#include "windows/status_line.h"
#include "windows/windows_support.h"

namespace {

using ftpcore::windows::splitBarTrackingTop;
using ftpcore::windows::statusLineShownText;
using windows_test::Notice;
using windows_test::notices;
using windows_test::pixel;

LPARAM text(const char* t) { return reinterpret_cast<LPARAM>(t); }
LPARAM text(const std::string& t) { return reinterpret_cast<LPARAM>(t.c_str()); }

class StatusLine : public windows_test::DriveD {
 protected:
  void SetUp() override {
    DriveD::SetUp();
    parent_ = windows_test::createParent(400, 60);
    line_ = windows_test::createChild("ftpcorestatusline", "", 0, 30, 400, 24, parent_, 5);
    ASSERT_NE(line_, 0);
  }
  void TearDown() override { DestroyWindow(parent_); }
  LRESULT send(UINT message, WPARAM wParam, LPARAM lParam) { return SendMessage(line_, message, wParam, lParam); }
  std::string mainText() {
    char buffer[300] = "";
    GetWindowText(line_, buffer, sizeof buffer);
    return buffer;
  }
  // Whether any pixel of the main area's text row has this colour.
  bool mainAreaShows(COLORREF colour) {
    for (int x = 7; x < 200; ++x)
      for (int y = 4; y < 20; ++y)
        if (pixel(line_, x, y) == colour) return true;
    return false;
  }
  HWND parent_ = 0, line_ = 0;
};

TEST_F(StatusLine, StartsGreyWithBlackTextAndRedHighlight) {
  EXPECT_EQ(COLORREF(send(FTPSTAT_GETBKCOLOR, 0, 0)), RGB(192, 192, 192));
  EXPECT_EQ(COLORREF(send(FTPSTAT_GETTEXTCOLOR, 0, 0)), RGB(0, 0, 0));
  EXPECT_EQ(COLORREF(send(FTPSTAT_GETHILITECOLOR, 0, 0)), RGB(255, 0, 0));
  send(FTPSTAT_SETBKCOLOR, 0, LPARAM(RGB(0, 0, 128)));
  send(FTPSTAT_SETTEXTCOLOR, 0, LPARAM(RGB(255, 255, 0)));
  send(FTPSTAT_SETHILITECOLOR, 0, LPARAM(RGB(0, 255, 0)));
  EXPECT_EQ(COLORREF(send(FTPSTAT_GETBKCOLOR, 0, 0)), RGB(0, 0, 128));
  EXPECT_EQ(COLORREF(send(FTPSTAT_GETTEXTCOLOR, 0, 0)), RGB(255, 255, 0));
  EXPECT_EQ(COLORREF(send(FTPSTAT_GETHILITECOLOR, 0, 0)), RGB(0, 255, 0));
  EXPECT_EQ(pixel(line_, 2, 12), RGB(0, 0, 128));  // the fill, left of the main area
}

TEST_F(StatusLine, HelpTextShowsOnlyInHelpMode) {
  send(WM_SETTEXT, 0, text("Connected"));
  send(FTPSTAT_SETAREATEXT, FTPSTAT_AREA_HELP, text("Opens a session"));
  EXPECT_EQ(statusLineShownText(line_), "Connected");
  send(FTPSTAT_HELPMODE, 1, 0);
  EXPECT_EQ(statusLineShownText(line_), "Opens a session");
  send(FTPSTAT_HELPMODE, 0, 0);
  EXPECT_EQ(statusLineShownText(line_), "Connected");
}

TEST_F(StatusLine, HelpBeatsTemporaryBeatsMain) {
  struct Case {
    bool help, temporary;
    const char* shown;
  } cases[] = {{false, false, "main"}, {false, true, "temporary"}, {true, false, "help"}, {true, true, "help"}};
  send(WM_SETTEXT, 0, text("main"));
  send(FTPSTAT_SETAREATEXT, FTPSTAT_AREA_HELP, text("help"));
  send(FTPSTAT_SETAREATEXT, FTPSTAT_AREA_TEMPORARY, text("temporary"));
  for (const Case& c : cases) {
    send(FTPSTAT_HELPMODE, c.help, 0);
    send(FTPSTAT_TEMPMODE, c.temporary, 0);
    EXPECT_EQ(statusLineShownText(line_), c.shown) << c.help << c.temporary;
  }
}

TEST_F(StatusLine, TemporaryTextIsDrawnInTheHighlightColour) {
  send(WM_SETTEXT, 0, text("MMMMMMMM"));
  send(FTPSTAT_SETAREATEXT, FTPSTAT_AREA_TEMPORARY, text("MMMMMMMM"));
  EXPECT_TRUE(mainAreaShows(RGB(0, 0, 0)));
  EXPECT_FALSE(mainAreaShows(RGB(255, 0, 0)));
  send(FTPSTAT_TEMPMODE, 1, 0);
  EXPECT_TRUE(mainAreaShows(RGB(255, 0, 0)));
  EXPECT_FALSE(mainAreaShows(RGB(0, 0, 0)));
}

TEST_F(StatusLine, TextsAreCutToTheirAreasAndAppendsStopBeforeTheLimit) {
  for (WPARAM area : {WPARAM(FTPSTAT_AREA_MAIN), WPARAM(FTPSTAT_AREA_HELP)}) {
    send(FTPSTAT_HELPMODE, area == FTPSTAT_AREA_HELP, 0);
    send(FTPSTAT_SETAREATEXT, area, text(std::string(300, 'x')));
    EXPECT_EQ(statusLineShownText(line_), std::string(255, 'x')) << area;
    send(FTPSTAT_SETAREATEXT, area, text(std::string(254, 'a')));
    send(FTPSTAT_APPENDAREATEXT, area, text("bb"));  // the total would reach 256: refused
    EXPECT_EQ(statusLineShownText(line_), std::string(254, 'a')) << area;
    send(FTPSTAT_APPENDAREATEXT, area, text("b"));  // 255 stays below it
    EXPECT_EQ(statusLineShownText(line_), std::string(254, 'a') + "b") << area;
  }
  send(FTPSTAT_HELPMODE, 0, 0);
  EXPECT_EQ(mainText(), std::string(254, 'a') + "b");
  EXPECT_EQ(send(FTPSTAT_APPENDAREATEXT, FTPSTAT_AREA_TEMPORARY, text("x")), 0);
  EXPECT_EQ(send(FTPSTAT_SETAREATEXT, 9, text("x")), 0);
  send(WM_SETTEXT, 0, 0);
  EXPECT_EQ(mainText(), "");
}

TEST_F(StatusLine, TheTopLineTakesTheThreeDimensionalLook) {
  EXPECT_EQ(pixel(line_, 100, 0), GetSysColor(COLOR_WINDOWFRAME));
  send(FTPSTAT_SET3D, 0, 0);
  EXPECT_EQ(pixel(line_, 100, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(StatusLine, SetFontIsReturned) {
  HFONT font = HFONT(GetStockObject(ANSI_VAR_FONT));
  send(WM_SETFONT, font, 1);
  EXPECT_EQ(HFONT(send(FTPSTAT_GETFONT, 0, 0)), font);
}

// A parent with a pane across it and the bar between 100 and 106.
class SplitBar : public windows_test::DriveD {
 protected:
  void SetUp() override {
    DriveD::SetUp();
    parent_ = windows_test::createParent(300, 240);
    pane_ = windows_test::createChild("listbox", "", 0, 106, 300, 134, parent_, 3);
    bar_ = windows_test::createChild("ftpcoresplitbar", "", 0, 100, 300, 6, parent_, 7);
    ASSERT_NE(bar_, 0);
    SendMessage(bar_, FTPSPLIT_SETLIMITS, 40, 200);
  }
  void TearDown() override { DestroyWindow(parent_); }
  HWND parent_ = 0, pane_ = 0, bar_ = 0;
};

TEST_F(SplitBar, ADragStoresThePositionClampedToTheLimits) {
  struct Case {
    int pointerY;  // in the bar's coordinates, grabbed at its row 2
    LRESULT stored;
  } cases[] = {{2 + 30, 130}, {2 + 150, 200}, {2 - 90, 40}, {2, 100}};
  EXPECT_EQ(SendMessage(bar_, FTPSPLIT_GETPOS, 0, 0), 100);
  for (const Case& c : cases) {
    notices().clear();
    PlatformMouseDown(bar_, 50, 2, MK_LBUTTON);
    PlatformMouseMove(bar_, 50, c.pointerY, MK_LBUTTON);
    PlatformMouseUp(bar_, 50, c.pointerY, 0);
    PlatformPumpMessages(0);
    EXPECT_EQ(SendMessage(bar_, FTPSPLIT_GETPOS, 0, 0), c.stored) << c.pointerY;
    std::vector<Notice> expected = {{7, bar_, FTPSPLIT_DRAGBEGIN}, {7, bar_, FTPSPLIT_DRAGEND}};
    EXPECT_EQ(notices(), expected);
  }
}

// The line is drawn in the parent's own window, over its panes, where every
// display shows it; the release takes it away again.
TEST_F(SplitBar, TheDragLineIsDrawnAcrossTheParentAndErased) {
  const COLORREF before = pixel(pane_, 150, 60);
  PlatformMouseDown(bar_, 50, 2, MK_LBUTTON);
  PlatformMouseMove(bar_, 50, 2 + 60, MK_LBUTTON);  // the line's top at the parent's 160, the pane's 54
  PlatformPumpMessages(0);
  EXPECT_EQ(splitBarTrackingTop(bar_), 160);
  EXPECT_NE(pixel(pane_, 150, 56), before);
  PlatformMouseUp(bar_, 50, 2 + 60, 0);
  PlatformPumpMessages(0);
  EXPECT_EQ(splitBarTrackingTop(bar_), -1);
  EXPECT_EQ(pixel(pane_, 150, 56), before);
}

TEST_F(SplitBar, PaintsGreyWithABlackBlockAtItsRightEnd) {
  EXPECT_EQ(pixel(bar_, 100, 3), RGB(192, 192, 192));
  EXPECT_EQ(pixel(bar_, 100, 1), RGB(255, 255, 255));
  EXPECT_EQ(pixel(bar_, 100, 4), RGB(128, 128, 128));
  EXPECT_EQ(pixel(bar_, 295, 3), RGB(0, 0, 0));
}

TEST(EngineVersion, IsTheOneProgramsCheck) { EXPECT_EQ(FTPGETVERSION(), 0x400); }

}  // namespace
