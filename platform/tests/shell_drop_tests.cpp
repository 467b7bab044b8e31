// File drops on windows that accept files: which window gets WM_DROPFILES,
// what the drop handle tells, and drops refused whole.
#include <gtest/gtest.h>

#include <platform/dos.h>
#include <platform/kernel.h>
#include <platform/shell.h>
#include <platform/testing.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "test_home.h"

namespace {

using guitest::pump;

struct Received {
  HWND window = 0;
  HDROP drop = 0;
};
Received gReceived;

LRESULT CALLBACK dropWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DROPFILES) {
    gReceived = {window, HDROP(wParam)};
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class FileDrops : public ::testing::Test {
 protected:
  void SetUp() override {
    gReceived = {};
    PlatformDosReset();
    ASSERT_TRUE(PlatformDosMapDrive(2, drive.path().c_str()));
    platform::testing::writeFile(drive.file("readme.txt"), "read me");
    platform::testing::writeFile(drive.file("Quarterly Report.doc"), "q");
    WNDCLASS wc{};
    wc.lpfnWndProc = dropWindow;
    wc.hInstance = PlatformModuleInstance();
    wc.lpszClassName = "droptestwindow";
    RegisterClass(&wc);
    top = CreateWindow("droptestwindow", "drops", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, 0, 0, wc.hInstance, nullptr);
    child = CreateWindow("droptestwindow", "", WS_CHILD | WS_VISIBLE, 20, 20, 100, 80, top, 0, wc.hInstance, nullptr);
    pump();
  }
  void TearDown() override {
    if (gReceived.drop) DragFinish(gReceived.drop);
    DestroyWindow(top);
    PlatformDosReset();
  }
  WORD drop(HWND window, int x, int y, std::vector<std::string> paths, UINT* refused = nullptr) {
    std::vector<LPCSTR> pointers;
    for (const std::string& path : paths) pointers.push_back(path.c_str());
    WORD result = PlatformDropFiles(window, x, y, pointers.data(), UINT(pointers.size()), refused);
    pump();
    return result;
  }
  static std::string name(HDROP handle, UINT index) {
    char buffer[DOS_NAME_CAPACITY];
    UINT length = DragQueryFile(handle, index, buffer, sizeof buffer);
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
  }

  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder drive;
  platform::testing::TempFolder outside;
  HWND top = 0, child = 0;
};

TEST_F(FileDrops, TheWindowAtThePointThatAcceptsFilesGetsTheNames) {
  DragAcceptFiles(top, TRUE);
  // On the child, which does not accept files: its parent takes the drop,
  // at the point in its own client coordinates.
  ASSERT_EQ(drop(child, 5, 6, {drive.file("readme.txt"), drive.file("Quarterly Report.doc")}), DOSERR_NONE);
  ASSERT_EQ(gReceived.window, top);
  HDROP handle = gReceived.drop;
  EXPECT_EQ(DragQueryFile(handle, DRAGQUERY_COUNT, nullptr, 0), 2);
  EXPECT_EQ(name(handle, 0), "C:\\README.TXT");
  EXPECT_EQ(name(handle, 1), "C:\\QUARTE~1.DOC");
  EXPECT_EQ(DragQueryFile(handle, 2, nullptr, 0), 0);
  POINT at{};
  EXPECT_TRUE(DragQueryPoint(handle, &at));
  EXPECT_EQ(at.x, 25);
  EXPECT_EQ(at.y, 26);

  // The length without a buffer, a cut copy, and a size of 0 writes nothing.
  EXPECT_EQ(DragQueryFile(handle, 0, nullptr, 0), std::strlen("C:\\README.TXT"));
  char small[6];
  EXPECT_EQ(DragQueryFile(handle, 0, small, sizeof small), 5);
  EXPECT_STREQ(small, "C:\\RE");
  char untouched[2] = {'x', 'y'};
  EXPECT_EQ(DragQueryFile(handle, 0, untouched, 0), std::strlen("C:\\README.TXT"));
  EXPECT_EQ(untouched[0], 'x');

  // Once the child accepts files it takes them itself.
  DragFinish(handle);
  gReceived = {};
  DragAcceptFiles(child, TRUE);
  ASSERT_EQ(drop(child, 5, 6, {drive.file("readme.txt")}), DOSERR_NONE);
  EXPECT_EQ(gReceived.window, child);
}

TEST_F(FileDrops, ADropWithOnePathThatCannotBeReachedIsRefusedWhole) {
  DragAcceptFiles(top, TRUE);
  platform::testing::writeFile(outside.file("other.txt"), "other");
  struct Case {
    std::string path;
    WORD error;
  };
  for (const Case& c : {Case{outside.file("other.txt"), DOSERR_INVALID_DRIVE},
                        Case{drive.file("missing.txt"), DOSERR_FILE_NOT_FOUND}}) {
    UINT refused = 99;
    EXPECT_EQ(drop(top, 50, 50, {drive.file("readme.txt"), c.path}, &refused), c.error) << c.path;
    EXPECT_EQ(refused, 1u);
    EXPECT_EQ(gReceived.drop, 0) << "nothing delivered for " << c.path;
  }
}

TEST_F(FileDrops, NoWindowThatAcceptsFilesNoDrop) {
  UINT refused = 99;
  EXPECT_EQ(drop(child, 5, 5, {drive.file("readme.txt")}, &refused), DOSERR_INVALID_FUNCTION);
  EXPECT_EQ(gReceived.drop, 0);
  DragAcceptFiles(top, TRUE);
  DragAcceptFiles(top, FALSE);
  EXPECT_EQ(drop(top, 5, 5, {drive.file("readme.txt")}), DOSERR_INVALID_FUNCTION);
  DragAcceptFiles(top, TRUE);
  EXPECT_EQ(drop(top, 5, 5, {}), DOSERR_INVALID_FUNCTION);
  EXPECT_EQ(gReceived.drop, 0);
}

TEST_F(FileDrops, HandlesThatAreNoDropsTellNothing) {
  POINT at{1, 2};
  char buffer[16] = "keep";
  for (HDROP bogus : {HDROP(0), HDROP(0x7777)}) {
    EXPECT_EQ(DragQueryFile(bogus, DRAGQUERY_COUNT, nullptr, 0), 0);
    EXPECT_EQ(DragQueryFile(bogus, 0, buffer, sizeof buffer), 0);
    EXPECT_FALSE(DragQueryPoint(bogus, &at));
  }
  // A global block too small to be a drop is not read as one.
  HGLOBAL tiny = GlobalAlloc(GHND, 2);
  EXPECT_EQ(DragQueryFile(tiny, DRAGQUERY_COUNT, nullptr, 0), 0);
  GlobalFree(tiny);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(at.x, 1);
}

}  // namespace
