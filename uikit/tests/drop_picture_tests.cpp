// The drop picture: its bitmap from the creating module, what it tells
// dialogs, and the desktop's file drops passed to its parent.
#include <gtest/gtest.h>

#include <string>

#include <platform/dos.h>
#include <platform/testing.h>

#include "control_host.h"
#include "test_home.h"

namespace {

using uikit::testing::ControlHost;
using uikit::testing::pump;

constexpr int kPictureId = 70;

TEST(DropPicture, ShowsTheNamedBitmapCentredInAFrameOfTheWindowColour) {
  ControlHost host;
  HWND picture = host.add("uikitQdroppic", "SERVERPICTURE", DROPPIC_KIND1, kPictureId, 10, 10, 100, 80);
  ASSERT_NE(picture, 0);
  pump();
  const LONG window = LONG(GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
  EXPECT_EQ(PlatformWindowPixel(picture, 0, 0), window);
  EXPECT_EQ(PlatformWindowPixel(picture, 99, 79), window);
  // The red arrow of the 48 x 40 picture, centred at (26, 20) + its middle.
  EXPECT_EQ(PlatformWindowPixel(picture, 26 + 8, 20 + 20), LONG(RGB(192, 0, 0)));
  EXPECT_EQ(SendMessage(picture, WM_GETDLGCODE, 0, 0), DLGC_STATIC);

  HWND empty = host.add("uikitQdroppic", "NOSUCHPICTURE", DROPPIC_KIND1, kPictureId + 1, 150, 10, 40, 40);
  pump();
  EXPECT_EQ(PlatformWindowPixel(empty, 20, 20), window);
}

TEST(DropPicture, PassesTheDesktopsDropsToItsParentWhileEnabled) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder drive;
  PlatformDosReset();
  ASSERT_TRUE(PlatformDosMapDrive(2, drive.path().c_str()));
  platform::testing::writeFile(drive.file("notes.txt"), "n");
  std::string path = drive.file("notes.txt");
  LPCSTR paths[] = {path.c_str()};

  ControlHost host;
  HWND picture = host.add("uikitQdroppic", "SERVERPICTURE", DROPPIC_KIND1, kPictureId, 10, 10, 100, 80);
  pump();
  ASSERT_EQ(PlatformDropFiles(picture, 50, 40, paths, 1, nullptr), DOSERR_NONE);
  pump();
  HDROP drop = uikit::testing::lastShellDrop();
  ASSERT_NE(drop, 0);
  char name[DOS_NAME_CAPACITY];
  DragQueryFile(drop, 0, name, sizeof name);
  EXPECT_STREQ(name, "C:\\NOTES.TXT");
  DragFinish(drop);
  uikit::testing::lastShellDrop() = 0;

  // A disabled picture is passed over, and nothing around it takes files.
  EnableWindow(picture, FALSE);
  EXPECT_EQ(PlatformDropFiles(picture, 50, 40, paths, 1, nullptr), DOSERR_INVALID_FUNCTION);
  pump();
  EXPECT_EQ(uikit::testing::lastShellDrop(), 0);

  // A picture for drags of the server kind only takes no desktop drops.
  HWND serverSide = host.add("uikitQdroppic", "SERVERPICTURE", DROPPIC_KIND2, kPictureId + 1, 150, 10, 100, 80);
  EXPECT_EQ(PlatformDropFiles(serverSide, 50, 40, paths, 1, nullptr), DOSERR_INVALID_FUNCTION);
  PlatformDosReset();
}

}  // namespace
