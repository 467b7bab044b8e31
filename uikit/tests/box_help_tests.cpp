// Help from message boxes: the Help button and F1 open the help file bound
// to the box's top-level owner, on the box's keyword or else at the file's
// contents; the box stays open meanwhile.
#include <gtest/gtest.h>

#include <platform/display.h>
#include <platform/dos.h>
#include <platform/help.h>
#include <platform/module.h>
#include <uikit.h>

#include <cstdlib>
#include <string>

#include "gui_support.h"
#include "test_home.h"

namespace {

using uikit::testing::Responder;

constexpr DWORD kTexts = 0x30000000;    // title and format are texts
constexpr UINT kConnectingKeyword = 3;  // "connecting" in box_tests.rc

LRESULT CALLBACK ownerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

class BoxHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::writeFile(folder.file("box.hlpsrc"),
                                 ".topic 1 Box help contents\n"
                                 "The first page.\n"
                                 ".topic 2 Connecting\n"
                                 ".keywords connecting\n"
                                 "How a connection is made.\n");
    std::string command = std::string(HELPC) + " " + folder.file("box.hlpsrc") + " " + folder.file("box.hlp");
    ASSERT_EQ(std::system(command.c_str()), 0);
    char dos[DOS_NAME_CAPACITY] = "";
    ASSERT_EQ(PlatformHostToDosName(folder.file("box.hlp").c_str(), dos, sizeof dos), 0);
    file = dos;
    WNDCLASS wc{};
    wc.lpfnWndProc = ownerProc;
    wc.lpszClassName = "boxHelpOwner";
    RegisterClass(&wc);
    owner = CreateWindow("boxHelpOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, 0, 0, 0, nullptr);
    // The box's owner is a child: help comes from its top-level window.
    child = CreateWindow("boxHelpOwner", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, owner, 0, 0, nullptr);
  }
  void TearDown() override {
    WinHelp(0, nullptr, HELP_QUIT, 0);
    DestroyWindow(owner);
    PlatformPumpMessages(0);
  }
  // What the viewer shows after `press` ran inside a box with `keyword`.
  DWORD helpFromBox(UINT keyword, const std::function<void(HWND)>& press, bool* boxStayed) {
    Responder responder([&](HWND box) {
      press(box);
      PlatformPumpMessages(0);
      *boxStayed = IsWindowVisible(box) != 0;
      PlatformClick(GetDlgItem(box, IDOK));
    });
    _QMESSAGEBOXF(child, PlatformModuleInstance(), kTexts, keyword, "Title", "%s", "Something to explain");
    HWND viewer = PlatformHelpViewer(file.c_str());
    if (!viewer) return 0;
    DWORD context = 0;
    PlatformHelpTopic(viewer, &context, nullptr, 0);
    WinHelp(0, file.c_str(), HELP_QUIT, 0);
    return context;
  }

  platform::testing::TempFolder folder;
  std::string file;
  HWND owner = 0;
  HWND child = 0;
};

TEST_F(BoxHelp, HelpButtonAndF1OpenTheKeywordOrTheContents) {
  ASSERT_EQ(QMBASSOCIATEHELP(owner, file.c_str()), 1);
  struct Case {
    const char* name;
    UINT keyword;
    std::function<void(HWND)> press;
    DWORD context;
  };
  const Case cases[] = {
      {"Help button", kConnectingKeyword, [](HWND box) { PlatformClick(GetDlgItem(box, 12)); }, 2},
      {"F1 with a keyword", kConnectingKeyword, [](HWND) { PlatformPressKey(VK_F1, 0); }, 2},
      {"F1 without a keyword", 0, [](HWND) { PlatformPressKey(VK_F1, 0); }, 1},
  };
  for (const Case& c : cases) {
    bool stayed = false;
    EXPECT_EQ(helpFromBox(c.keyword, c.press, &stayed), c.context) << c.name;
    EXPECT_TRUE(stayed) << c.name << ": help leaves the box open";
  }
}

TEST_F(BoxHelp, NoHelpWithoutAnAssociatedFile) {
  bool stayed = false;
  EXPECT_EQ(helpFromBox(
                kConnectingKeyword, [](HWND) { PlatformPressKey(VK_F1, 0); }, &stayed),
            0u);
  EXPECT_TRUE(stayed);
}

}  // namespace
