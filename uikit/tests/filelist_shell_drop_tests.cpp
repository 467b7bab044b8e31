// Files dropped from the desktop on a file list: a server list hands them to
// its parent as DOS names, a client list takes none, and a drop with a path
// no drive reaches is refused whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include <platform/dos.h>
#include <platform/testing.h>

#include "control_host.h"
#include "test_home.h"

namespace {

using uikit::testing::ControlHost;
using uikit::testing::lastShellDrop;

constexpr int kListId = 40;

class FileListShellDrops : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformDosReset();
    ASSERT_TRUE(PlatformDosMapDrive(2, drive.path().c_str()));
    platform::testing::writeFile(drive.file("readme.txt"), "r");
    platform::testing::writeFile(outside.file("secret.txt"), "s");
    ASSERT_EQ(symlink(outside.path().c_str(), drive.file("escape").c_str()), 0);
  }
  void TearDown() override { PlatformDosReset(); }

  HWND list(DWORD style) {
    HWND control = host.add("uikitQfilelist", "", style, kListId, 10, 10, 300, 200);
    uikit::testing::pump();
    return control;
  }
  WORD drop(HWND window, const std::vector<std::string>& paths, UINT* refused = nullptr) {
    std::vector<LPCSTR> pointers;
    for (const std::string& path : paths) pointers.push_back(path.c_str());
    WORD result = PlatformDropFiles(window, 50, 40, pointers.data(), UINT(pointers.size()), refused);
    uikit::testing::pump();
    return result;
  }
  static std::vector<std::string> names(HDROP handle) {
    std::vector<std::string> out;
    UINT count = DragQueryFile(handle, DRAGQUERY_COUNT, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      char name[DOS_NAME_CAPACITY];
      DragQueryFile(handle, i, name, sizeof name);
      out.push_back(name);
    }
    return out;
  }

  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder drive;
  platform::testing::TempFolder outside;
  ControlHost host;
};

TEST_F(FileListShellDrops, AServerListPassesTheDosNamesToItsParent) {
  platform::testing::writeFile(drive.file("notes.txt"), "n");
  HWND server = list(FILELIST_SERVER | FILELIST_DROPTARGET);
  ASSERT_EQ(drop(server, {drive.file("readme.txt"), drive.file("notes.txt")}), DOSERR_NONE);
  HDROP handle = lastShellDrop();
  ASSERT_NE(handle, 0);
  EXPECT_EQ(names(handle), (std::vector<std::string>{"C:\\README.TXT", "C:\\NOTES.TXT"}));
  DragFinish(handle);
  lastShellDrop() = 0;

  // Disabled, it passes nothing on.
  EnableWindow(server, FALSE);
  uikit::testing::pump();
  drop(server, {drive.file("readme.txt")});
  EXPECT_EQ(lastShellDrop(), 0);
}

TEST_F(FileListShellDrops, AServerListWithoutDragTargetStyleStillTakesDesktopDrops) {
  HWND server = list(FILELIST_SERVER);
  ASSERT_EQ(drop(server, {drive.file("readme.txt")}), DOSERR_NONE);
  ASSERT_NE(lastShellDrop(), 0);
  EXPECT_EQ(names(lastShellDrop()), std::vector<std::string>{"C:\\README.TXT"});
}

TEST_F(FileListShellDrops, ClientListsAndListsOfNeitherSideTakeNone) {
  for (DWORD style : {DWORD(FILELIST_CLIENT | FILELIST_DROPTARGET), DWORD(FILELIST_DROPTARGET)}) {
    HWND control = list(style);
    EXPECT_EQ(drop(control, {drive.file("readme.txt")}), DOSERR_INVALID_FUNCTION) << style;
    EXPECT_EQ(lastShellDrop(), 0) << style;
    DestroyWindow(control);
  }
}

TEST_F(FileListShellDrops, APathNoDriveReachesRefusesTheWholeDrop) {
  HWND server = list(FILELIST_SERVER | FILELIST_DROPTARGET);
  struct Case {
    std::string path;
    WORD error;
  };
  const Case cases[] = {
      {outside.file("secret.txt"), DOSERR_INVALID_DRIVE},
      {drive.file("missing.txt"), DOSERR_FILE_NOT_FOUND},
      {drive.file("escape/secret.txt"), DOSERR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    UINT refused = 99;
    EXPECT_EQ(drop(server, {drive.file("readme.txt"), c.path}, &refused), c.error) << c.path;
    EXPECT_EQ(refused, 1u) << c.path;
    EXPECT_EQ(lastShellDrop(), 0) << "nothing delivered for " << c.path;
  }
}

}  // namespace
