// Templates as bad input: a dialog template cut short anywhere fails the
// dialog with -1, and the resource compiler names the line of a script it
// cannot read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <platform/kernel.h>

#include "gui_test_support.h"
#include "test_home.h"

namespace {

TEST(Templates, ADialogTemplateCutShortAnywhereFailsWithMinusOne) {
  HINSTANCE self = PlatformModuleInstance();
  HRSRC found = FindResource(self, MAKEINTRESOURCE(100), RT_DIALOG);
  ASSERT_NE(found, 0);
  DWORD size = SizeofResource(self, found);
  const auto* whole = static_cast<const BYTE*>(LockResource(LoadResource(self, found)));
  ASSERT_NE(whole, nullptr);
  for (DWORD cut = 0; cut < size; ++cut) {
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, cut ? cut : 1);
    ASSERT_NE(copy, 0);
    std::memcpy(GlobalLock(copy), whole, cut);
    GlobalUnlock(copy);
    EXPECT_EQ(DialogBoxIndirectParam(self, copy, 0, guitest::recordingDialog, 0), -1) << "cut at " << cut;
    GlobalFree(copy);
  }
  EXPECT_EQ(PlatformActiveModalDialog(), 0);
}

struct Script {
  const char* text;
  const char* message;  // what the error says, after "file:line: "
};

TEST(Templates, TheResourceCompilerNamesWhatItCannotRead) {
  platform::testing::TempFolder folder;
  std::string compiler = RESOURCE_COMPILER;
  const Script scripts[] = {
      {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_WOBBLY\nBEGIN\nEND\n", ":2: unknown constant WS_WOBBLY"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER 5, 0, 0, 1, 1\nEND\n", ":3: unknown control statement SLIDER"},
      {"1 MENU\nBEGIN\n  MENUITEM \"&Open\", 5, SPARKLY\nEND\n", ":3: unknown menu option"},
      {"1 MENU\nBEGIN\nEND\n", ":3: a menu needs at least one item"},
      {"1 ACCELERATORS\nBEGIN\n  \"ab\", 5\nEND\n", ":3: an accelerator key is one character"},
  };
  for (const Script& s : scripts) {
    std::string path = folder.file("bad.rc");
    platform::testing::writeFile(path, s.text);
    std::string command = compiler + " --module BAD --output " + folder.file("out.cpp") + " " + path + " 2>" +
                          folder.file("err.txt");
    EXPECT_NE(std::system(command.c_str()), 0) << s.text;
    std::string error = platform::testing::readFile(folder.file("err.txt"));
    EXPECT_NE(error.find(s.message), std::string::npos) << error;
  }
}

}  // namespace
