// FTPWIN's start-up and shut-down, run in the test's process.
#include <gtest/gtest.h>

#include <ftpwin.h>
#include <platform/display.h>
#include <platform/testing.h>

#include "ftpwin_fixture.h"

namespace {

using ftpwin::testing::FtpwinRun;

TEST(FtpwinStartup, StartsHeadlessShowsItsMainWindowAndEndsWhenItCloses) {
  FtpwinRun program;
  const DWORD blocksBefore = PlatformLiveAllocations();
  EXPECT_EQ(program.run(), FTPWIN_EXIT_OK);
  EXPECT_EQ(program.mainWindowClass, "ftpwinmainwindow");
  // The caption names the settings file, or "(Untitled)" without one.
  EXPECT_EQ(program.mainWindowText, "Ondrel FTP - (Untitled)");
  EXPECT_TRUE(program.boxes.empty()) << program.boxes.front();
  EXPECT_EQ(PlatformLiveAllocations(), blocksBefore);  // the record and the session are gone
  EXPECT_EQ(PlatformFindWindow(0, "ftpwinmainwindow", -1, nullptr), HWND(0));
}

}  // namespace
