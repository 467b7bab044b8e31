// Buttons, edits and scroll bars through the test interface: typing and
// selecting, check boxes, three states and radio groups, the clipboard.
#include <gtest/gtest.h>

#include <cstring>

#include <platform/kernel.h>

#include "gui_test_support.h"

namespace {

using guitest::pump;
using guitest::textOf;

class SampleDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    guitest::commands().clear();
    dialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(100), 0, guitest::recordingDialog);
    ASSERT_NE(dialog, 0);
    ShowWindow(dialog, SW_SHOW);
    pump();
  }
  void TearDown() override {
    DestroyWindow(dialog);
    OpenClipboard(0);  // the clipboard lets its text go
    EmptyClipboard();
    CloseClipboard();
  }
  HWND item(int id) const { return GetDlgItem(dialog, id); }
  HWND dialog = 0;
};

TEST_F(SampleDialog, TypingReplacesTheSelectionAndKeysMoveAndExtendIt) {
  HWND edit = item(102);
  SetFocus(edit);
  PlatformTypeText("hello world");
  pump();
  EXPECT_EQ(textOf(edit), "hello world");
  PlatformPressKey(VK_HOME, 0);
  PlatformPressKey(VK_RIGHT, MK_SHIFT);
  PlatformPressKey(VK_RIGHT, MK_SHIFT);
  pump();
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELRESULT(0, 2));
  PlatformTypeText("J");
  pump();
  EXPECT_EQ(textOf(edit), "Jllo world");
  PlatformPressKey(VK_END, 0);
  PlatformPressKey(VK_BACK, 0);
  PlatformPressKey(VK_LEFT, MK_CONTROL);
  PlatformPressKey(VK_DELETE, 0);
  pump();
  EXPECT_EQ(textOf(edit), "Jllo orl");
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELRESULT(0, 8));
  EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(SampleDialog, EditNotifiesChangesAndKeepsToItsLimit) {
  HWND edit = item(102);
  SendMessage(edit, EM_LIMITTEXT, 5, 0);
  SetFocus(edit);
  guitest::notices().clear();
  PlatformTypeText("abcdefg");
  pump();
  EXPECT_EQ(textOf(edit), "abcde");
  auto count = [](int code) {
    return std::count(guitest::notices().begin(), guitest::notices().end(), guitest::Notice{102, code});
  };
  EXPECT_EQ(count(EN_UPDATE), 5);
  EXPECT_EQ(count(EN_CHANGE), 5);
  EXPECT_EQ(count(EN_MAXTEXT), 2);
}

TEST_F(SampleDialog, PasswordEditsShowStarsButHoldTheText) {
  HWND edit = item(104);
  SetFocus(edit);
  PlatformTypeText("s3cret");
  pump();
  EXPECT_EQ(textOf(edit), "s3cret");
  EXPECT_EQ(SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0), '*');
  // A password is never copied out.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  OpenClipboard(dialog);
  EmptyClipboard();
  CloseClipboard();
  SendMessage(edit, WM_COPY, 0, 0);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(SampleDialog, CutCopyAndPasteGoThroughTheClipboard) {
  HWND name = item(102);
  SetWindowText(name, "alpha beta");
  SendMessage(name, EM_SETSEL, 0, MAKELPARAM(6, 10));
  SendMessage(name, WM_CUT, 0, 0);
  EXPECT_EQ(textOf(name), "alpha ");
  ASSERT_TRUE(OpenClipboard(dialog));
  HGLOBAL block = GetClipboardData(CF_TEXT);
  ASSERT_NE(block, 0);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), "beta");
  GlobalUnlock(block);
  CloseClipboard();
  SetFocus(name);
  SendMessage(name, EM_SETSEL, 0, MAKELPARAM(0, 0));
  PlatformPressKey('V', MK_CONTROL);
  pump();
  EXPECT_EQ(textOf(name), "betaalpha ");
  EXPECT_TRUE(SendMessage(name, EM_UNDO, 0, 0));
  EXPECT_EQ(textOf(name), "alpha ");
}

TEST_F(SampleDialog, CheckBoxesToggleAndThreeStatesCycle) {
  struct Case {
    int id;
    std::vector<UINT> states;
  };
  for (const Case& c : {Case{105, {1, 0, 1}}, Case{106, {1, 2, 0}}}) {
    std::vector<UINT> seen;
    for (size_t i = 0; i < c.states.size(); ++i) {
      PlatformClick(item(c.id));
      pump();
      seen.push_back(IsDlgButtonChecked(dialog, c.id));
    }
    EXPECT_EQ(seen, c.states) << "button " << c.id;
  }
  SetFocus(item(105));
  PlatformPressKey(VK_SPACE, 0);
  pump();
  EXPECT_EQ(IsDlgButtonChecked(dialog, 105), 0u);
}

TEST_F(SampleDialog, RadioButtonsOfAGroupExcludeEachOtherByMouseAndArrows) {
  auto checked = [&] {
    std::vector<UINT> states;
    for (int id : {107, 108, 109}) states.push_back(IsDlgButtonChecked(dialog, id));
    return states;
  };
  PlatformClick(item(108));
  pump();
  EXPECT_EQ(checked(), (std::vector<UINT>{0, 1, 0}));
  PlatformPressKey(VK_DOWN, 0);
  pump();
  EXPECT_EQ(GetFocus(), item(109));
  EXPECT_EQ(checked(), (std::vector<UINT>{0, 0, 1}));
  PlatformPressKey(VK_DOWN, 0);  // wraps inside the group
  pump();
  EXPECT_EQ(checked(), (std::vector<UINT>{1, 0, 0}));
  CheckRadioButton(dialog, 107, 109, 108);
  EXPECT_EQ(checked(), (std::vector<UINT>{0, 1, 0}));
}

TEST_F(SampleDialog, ADisabledButtonTakesNoClicks) {
  EnableWindow(item(50), FALSE);
  guitest::commands().clear();
  PlatformClick(item(50));
  pump();
  EXPECT_TRUE(guitest::commands().empty());
  EnableWindow(item(50), TRUE);
  PlatformClick(item(50));
  pump();
  EXPECT_EQ(guitest::commands(), std::vector<WORD>{50});
}

std::vector<std::pair<int, int>> gScrolls;
LRESULT CALLBACK scrollParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL && wParam != SB_ENDSCROLL) gScrolls.emplace_back(int(wParam), short(LOWORD(lParam)));
  return DefWindowProc(window, message, wParam, lParam);
}

TEST(ScrollBars, ClicksOnArrowsPagesAndThumbReportTheirCodes) {
  WNDCLASS wc{};
  wc.lpfnWndProc = scrollParent;
  wc.lpszClassName = "testScrollParent";
  RegisterClass(&wc);
  HWND parent = CreateWindow("testScrollParent", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 300, 0, 0, 0, nullptr);
  HWND bar = CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 17, 200, parent, 7701, 0, nullptr);
  SetScrollRange(bar, SB_CTL, 1, 50, FALSE);
  SetScrollPos(bar, SB_CTL, 1, TRUE);
  gScrolls.clear();
  PlatformClickAt(bar, 8, 3, 0);
  PlatformClickAt(bar, 8, 196, 0);
  PlatformClickAt(bar, 8, 150, 0);
  PlatformClickAt(bar, 8, 25, 0);
  pump();
  EXPECT_EQ(gScrolls, (std::vector<std::pair<int, int>>{
                          {SB_LINEUP, 1}, {SB_LINEDOWN, 1}, {SB_PAGEDOWN, 1}, {SB_THUMBPOSITION, 1}}));
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 99, FALSE), 1);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);  // kept inside the range
  DestroyWindow(parent);
}

}  // namespace

namespace {

TEST(Buttons, ClicksPassThroughAGroupBoxToTheButtonsInIt) {
  HWND parent = CreateWindow("#32770", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
  HWND group = CreateWindow("button", "Group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 200, 100, parent, 1, 0,
                            nullptr);
  HWND check = CreateWindow("button", "Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 20, 80, 16, parent, 2, 0,
                            nullptr);
  ASSERT_NE(group, 0);
  PlatformClick(check);
  pump();
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  DestroyWindow(parent);
}

TEST(Keys, AHeldKeyRepeatsUntilItIsReleased) {
  HWND edit = CreateWindow("edit", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 20, 0, 0, 0, nullptr);
  SetFocus(edit);
  PlatformHoldKey('A', 4);
  PlatformHoldKey(VK_BACK, 1);
  pump();
  EXPECT_EQ(textOf(edit), "aaa");  // five a's, two taken back
  EXPECT_EQ(GetKeyState('A') & 0x8000, 0);
  DestroyWindow(edit);
}

}  // namespace

namespace {

TEST(MultiLineEdits, TheScrollBarFollowsTheLinesAndMovesThem) {
  HWND edit = CreateWindow("edit", "", WS_POPUP | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 0, 200, 60,
                           0, 0, 0, nullptr);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\r\n";
  SetWindowText(edit, text.c_str());
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 21);
  int minimum = 0, maximum = 0;
  GetScrollRange(edit, SB_VERT, &minimum, &maximum);
  EXPECT_GT(maximum, 10);
  SendMessage(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
  int first = int(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
  EXPECT_GT(first, 1);
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), first);
  SendMessage(edit, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), maximum);
  SendMessage(edit, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), 0);
  // Reading the third line, and typing into a read-only edit changes nothing.
  char line[16];
  WORD capacity = sizeof line;
  std::memcpy(line, &capacity, 2);
  LRESULT length = SendMessage(edit, EM_GETLINE, 2, reinterpret_cast<LPARAM>(line));
  EXPECT_EQ(std::string(line, size_t(length)), "line 2");
  SetFocus(edit);
  PlatformTypeText("x");
  pump();
  EXPECT_EQ(textOf(edit), text);
  DestroyWindow(edit);
}

}  // namespace
