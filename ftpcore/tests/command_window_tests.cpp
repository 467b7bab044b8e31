// The command window on the headless display: lines with their prefixes,
// the line limit and what points into the dropped line, selection and
// copying, the edit field's keys and history, and reading lines back.
#include <ftpcore.h>
#include <gtest/gtest.h>
#include <platform/display.h>
#include <platform/gdi.h>
#include <platform/kernel.h>
#include <platform/testing.h>

#include <cstring>
#include <string>
#include <vector>

#include "command/output_lines.h"
#include "session/engine_messages.h"
#include "test_home.h"

namespace {

using ftpcore::command::OutputLines;
using ftpcore::command::TextPoint;

constexpr int kWindowId = 1104;

// What the owner heard: (id, code) of each WM_COMMAND.
std::vector<std::pair<WPARAM, WORD>> gCommands;
std::vector<std::string> gTaken;

LRESULT ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The edit field's own notifications pass through too; the test follows
  // the command window's.
  if (message == WM_COMMAND && wParam != FTPCWND_EDIT_ID) {
    gCommands.emplace_back(wParam, HIWORD(lParam));
    if (wParam == kWindowId && HIWORD(lParam) == FTPCWND_ENTERED) {
      char line[300] = "";
      SendMessage(HWND(LOWORD(lParam)), FTPCWND_TAKE_LINE, sizeof line, LPARAM(line));
      gTaken.push_back(line);
    }
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class CommandWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCommands.clear();
    gTaken.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = ownerProc;
    wc.lpszClassName = "cmdwndtestowner";
    RegisterClass(&wc);
    owner = CreateWindow("cmdwndtestowner", "Command window", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 640, 400,
                         0, 0, 0, nullptr);
    window = make(0);
  }
  void TearDown() override {
    if (OpenClipboard(owner)) {  // the clipboard's text would outlive the test
      EmptyClipboard();
      CloseClipboard();
    }
    DestroyWindow(owner);
    PlatformPumpMessages(0);
  }
  HWND make(DWORD style) {
    return CreateWindow(FTPCWND_CLASS, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 600, 300, owner, HMENU(kWindowId), 0,
                        nullptr);
  }
  void add(WORD kind, const std::string& text, HWND to = 0) {
    SendMessage(to ? to : window, FTPCWND_ADD_LINE, kind, LPARAM(text.c_str()));
  }
  std::vector<std::string> lines(HWND from = 0) {
    std::vector<std::string> out;
    char text[400];
    while (FTPGETHOSTRESPONSE(from ? from : window, text, sizeof text)) out.push_back(text);
    return out;
  }
  HWND scrollBar(HWND of = 0) { return GetDlgItem(of ? of : window, FTPCWND_SCROLLBAR_ID); }
  int scrollPosition(HWND of = 0) { return GetScrollPos(scrollBar(of), SB_CTL); }
  std::string clipboard() {
    std::string text;
    if (!OpenClipboard(owner)) return text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
      if (const char* bytes = static_cast<const char*>(GlobalLock(block))) text = bytes;
      GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
  }
  void type(const std::string& text) {
    SetFocus(window);
    PlatformTypeText(text.c_str());
    PlatformPressKey(VK_RETURN, 0);
    PlatformPumpMessages(0);
  }
  std::string field() {
    char text[300] = "";
    GetWindowText(GetDlgItem(window, FTPCWND_EDIT_ID), text, sizeof text);
    return text;
  }
  // The client point of a line's character cell, for the mouse.
  POINT cell(int row, int column) {
    HDC dc = GetDC(owner);
    SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRIC m{};
    GetTextMetrics(dc, &m);
    ReleaseDC(owner, dc);
    return POINT{5 + column * m.tmAveCharWidth, 5 + row * (m.tmHeight + m.tmExternalLeading) + 2};
  }

  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder pictures;
  HWND owner = 0;
  HWND window = 0;
};

TEST_F(CommandWindowTest, EachKindShowsItsPrefixAndKindsPastTheTableShowNone) {
  struct Case {
    WORD kind;
    const char* shown;
  };
  const Case cases[] = {{0, "x"},  {1, "x"},     {2, "*x"}, {3, ">x"}, {4, "x"},
                        {5, "*x"}, {6, "ftp>x"}, {7, "x"},  {9, "x"},  {0xFFFF, "x"}};
  for (const Case& c : cases) {
    add(c.kind, "x");
    std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 1u) << "kind " << c.kind;
    EXPECT_EQ(got[0], c.shown) << "kind " << c.kind;
  }
}

TEST_F(CommandWindowTest, PrefixesTurnOffAndOnAgain) {
  SendMessage(window, FTPCWND_PREFIXES, 0, 1);
  add(2, "550 gone");
  add(6, "dir");
  SendMessage(window, FTPCWND_PREFIXES, 0, 0);
  add(3, "PWD");
  EXPECT_EQ(lines(), (std::vector<std::string>{"550 gone", "dir", ">PWD"}));
}

TEST_F(CommandWindowTest, TheThousandAndFirstLineDropsTheFirstAndKeepsTheScrollRange) {
  for (int i = 1; i <= FTPCWND_MAX_LINES; ++i) add(1, "line " + std::to_string(i));
  int low = 0, high = 0;
  GetScrollRange(scrollBar(), SB_CTL, &low, &high);
  const int range = high;
  ASSERT_GT(range, 1);
  EXPECT_EQ(scrollPosition(), range);  // showing the end
  FTPRESETHOSTRESPONSE(window);
  add(1, "line 1001");
  SendMessage(window, FTPCWND_COMMAND_FINISHED, 0, 0);
  GetScrollRange(scrollBar(), SB_CTL, &low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, range);
  EXPECT_EQ(scrollPosition(), range);
  EXPECT_EQ(lines(), (std::vector<std::string>{"line 1001"}));
}

// The host-response cursor, the top line and the selection each name the
// oldest line when it is dropped; each must move on to the line after it.
TEST_F(CommandWindowTest, WhatPointsAtTheDroppedLineMovesToTheNextOne) {
  DestroyWindow(window);  // the mouse is to find the output-only window
  HWND output = make(FTPCWND_OUTPUT_ONLY);
  for (int i = 1; i <= FTPCWND_MAX_LINES; ++i) add(1, "line " + std::to_string(i), output);
  // The cursor has not moved since the first line was added.
  char text[40];
  ASSERT_EQ(FTPPEEKHOSTRESPONSE(output, text, sizeof text), 1);
  ASSERT_STREQ(text, "line 1");
  SendMessage(output, WM_VSCROLL, SB_TOP, 0);
  POINT from = cell(0, 2), to = cell(2, 3);
  PlatformMouseDown(output, from.x, from.y, MK_LBUTTON);
  PlatformMouseMove(output, to.x, to.y, MK_LBUTTON);
  PlatformMouseUp(output, to.x, to.y, 0);
  PlatformPumpMessages(0);
  SendMessage(output, WM_COPY, 0, 0);
  ASSERT_EQ(clipboard(), "ne 1\r\nline 2\r\nlin");
  add(1, "line 1001", output);
  SendMessage(output, FTPCWND_COMMAND_FINISHED, 0, 0);
  PlatformPumpMessages(0);  // paints from the top line
  ASSERT_EQ(FTPGETHOSTRESPONSE(output, text, sizeof text), 1);
  EXPECT_STREQ(text, "line 2");
  EXPECT_EQ(scrollPosition(output), 1);  // the output-only window kept its view at the top
  SendMessage(output, WM_COPY, 0, 0);
  EXPECT_EQ(clipboard(), "line 2\r\nlin");
}

TEST_F(CommandWindowTest, LinesOfAnyLengthAndBytesAreKeptAndReadBackSafely) {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += char(b);
  std::string huge(70000, 'a');
  add(1, bytes);
  add(1, huge);
  PlatformPumpMessages(0);
  ASSERT_TRUE(PlatformSaveScreenshot(owner, pictures.file("all_bytes.png").c_str()));
  std::string back(70001, '\0');
  ASSERT_EQ(FTPGETHOSTRESPONSE(window, back.data(), WORD(0xFFFF)), 1);
  EXPECT_EQ(std::string(back.c_str()), bytes);
  ASSERT_EQ(FTPGETHOSTRESPONSE(window, back.data(), WORD(0xFFFF)), 1);
  EXPECT_EQ(std::string(back.c_str()).size(), 0xFFFEu);  // capacity - 1
}

TEST_F(CommandWindowTest, HostResponseReadsInOrderPeeksAndResets) {
  char text[16] = "unchanged";
  EXPECT_EQ(FTPGETHOSTRESPONSE(window, text, sizeof text), 0);  // nothing added yet
  add(4, "220 ready");
  add(4, "230 in");
  EXPECT_EQ(FTPPEEKHOSTRESPONSE(window, text, sizeof text), 1);
  EXPECT_STREQ(text, "220 ready");
  // A capacity of 1 takes the line as an empty text and still moves on.
  std::memset(text, 'z', sizeof text);
  EXPECT_EQ(FTPGETHOSTRESPONSE(window, text, 1), 1);
  EXPECT_EQ(text[0], '\0');
  EXPECT_EQ(text[1], 'z');
  EXPECT_EQ(FTPGETHOSTRESPONSE(window, text, 4), 1);
  EXPECT_STREQ(text, "230");
  EXPECT_EQ(FTPGETHOSTRESPONSE(window, text, sizeof text), 0);
  EXPECT_EQ(FTPGETHOSTRESPONSE(window, text, 0), 0);
  add(1, "next");
  FTPRESETHOSTRESPONSE(window);
  add(1, "after reset");
  EXPECT_EQ(lines(), (std::vector<std::string>{"after reset"}));
  EXPECT_EQ(FTPGETHOSTRESPONSE(owner, text, sizeof text), 0);  // not a command window
  EXPECT_EQ(FTPGETHOSTRESPONSE(0, text, sizeof text), 0);
}

TEST_F(CommandWindowTest, CtrlCOverThreeLinesCopiesPartialEndsJoinedByTwoCrLf) {
  add(1, "first line");
  add(1, "second line");
  add(1, "third line");
  PlatformPumpMessages(0);
  POINT from = cell(0, 6), to = cell(2, 5);
  PlatformMouseDown(window, from.x, from.y, MK_LBUTTON);
  PlatformMouseMove(window, to.x, to.y, MK_LBUTTON);
  PlatformMouseUp(window, to.x, to.y, 0);
  PlatformPumpMessages(0);
  SetFocus(window);
  PlatformPressKey('C', MK_CONTROL);
  PlatformPumpMessages(0);
  EXPECT_EQ(clipboard(), "line\r\nsecond line\r\nthird");
}

TEST_F(CommandWindowTest, WithoutAnOutputSelectionTheFieldCopiesItsOwn) {
  add(1, "output");
  SetFocus(window);
  PlatformTypeText("quote syst");
  PlatformPumpMessages(0);
  HWND edit = GetDlgItem(window, FTPCWND_EDIT_ID);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 5));
  PlatformPressKey('C', MK_CONTROL);
  PlatformPumpMessages(0);
  EXPECT_EQ(clipboard(), "quote");
}

TEST_F(CommandWindowTest, SelectingInTheFieldEndsTheOutputSelection) {
  add(1, "first line");
  add(1, "second line");
  PlatformPumpMessages(0);
  SetFocus(window);
  PlatformTypeText("get notes.txt");
  PlatformPumpMessages(0);
  POINT from = cell(0, 0), to = cell(1, 4);
  PlatformMouseDown(window, from.x, from.y, MK_LBUTTON);
  PlatformMouseMove(window, to.x, to.y, MK_LBUTTON);
  PlatformMouseUp(window, to.x, to.y, 0);
  PlatformPumpMessages(0);
  SendMessage(GetDlgItem(window, FTPCWND_EDIT_ID), EM_SETSEL, 0, MAKELPARAM(13, 13));
  PlatformPressKey(VK_HOME, MK_SHIFT);
  PlatformPressKey('C', MK_CONTROL);
  PlatformPumpMessages(0);
  EXPECT_EQ(clipboard(), "get notes.txt");
}

// The owner's controls in creation order: the command window, then two
// buttons; Shift+Tab from the first control wraps round to the last.
TEST_F(CommandWindowTest, TabAndShiftTabMoveOnInTheOwner) {
  SetWindowLong(window, GWL_STYLE, GetWindowLong(window, GWL_STYLE) | WS_TABSTOP);
  HWND next = CreateWindow("button", "Next", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 320, 80, 24, owner, HMENU(1), 0,
                           nullptr);
  HWND last = CreateWindow("button", "Last", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 100, 320, 80, 24, owner, HMENU(2), 0,
                           nullptr);
  SetFocus(window);
  PlatformPressKey(VK_TAB, 0);
  PlatformPumpMessages(0);
  EXPECT_EQ(GetFocus(), next);
  SetFocus(window);
  PlatformPressKey(VK_TAB, MK_SHIFT);
  PlatformPumpMessages(0);
  EXPECT_EQ(GetFocus(), last);
  EXPECT_EQ(field(), "");  // no tab went into the field
}

TEST_F(CommandWindowTest, EnterAndEscapeGoToTheOwner) {
  type("pwd");
  SetFocus(window);
  PlatformPressKey(VK_ESCAPE, 0);
  PlatformPumpMessages(0);
  ASSERT_EQ(gCommands.size(), 2u);
  EXPECT_EQ(gCommands[0], (std::pair<WPARAM, WORD>{kWindowId, FTPCWND_ENTERED}));
  EXPECT_EQ(gCommands[1].first, WPARAM(IDCANCEL));
  EXPECT_EQ(gTaken, (std::vector<std::string>{"pwd"}));
  EXPECT_EQ(field(), "");
}

TEST_F(CommandWindowTest, HistoryKeepsEachCommandOnceAndWalksBothWays) {
  type("pwd");
  type("dir");
  type("PWD");  // the same command in other case replaces the older entry
  SetFocus(window);
  struct Step {
    UINT key;
    const char* shown;
  };
  const Step steps[] = {{VK_UP, "PWD"}, {VK_UP, "dir"}, {VK_UP, "dir"}, {VK_DOWN, "PWD"}, {VK_DOWN, ""}};
  for (const Step& s : steps) {
    PlatformPressKey(s.key, 0);
    PlatformPumpMessages(0);
    EXPECT_EQ(field(), s.shown) << (s.key == VK_UP ? "up" : "down");
  }
  EXPECT_EQ(gCommands.size(), 3u);  // the arrows told the owner nothing
}

TEST_F(CommandWindowTest, NewLinesBringTheEndBackOnlyInAWindowWithACommandLine) {
  HWND output = make(FTPCWND_OUTPUT_ONLY);
  for (HWND w : {window, output})
    for (int i = 0; i < 200; ++i) add(1, "line " + std::to_string(i), w);
  for (HWND w : {window, output}) SendMessage(w, WM_VSCROLL, SB_TOP, 0);
  for (HWND w : {window, output}) {
    add(1, "one more", w);
    SendMessage(w, FTPCWND_COMMAND_FINISHED, 0, 0);
  }
  int low = 0, high = 0;
  GetScrollRange(scrollBar(), SB_CTL, &low, &high);
  EXPECT_EQ(scrollPosition(), high);
  EXPECT_EQ(scrollPosition(output), 1);
  SendMessage(output, FTPCWND_SHOW_END, 0, 0);
  GetScrollRange(scrollBar(output), SB_CTL, &low, &high);
  EXPECT_EQ(scrollPosition(output), high);
  // The output-only window's field is there but not on the window.
  RECT field, client;
  GetWindowRect(GetDlgItem(output, FTPCWND_EDIT_ID), &field);
  GetWindowRect(output, &client);
  RECT both;
  EXPECT_FALSE(IntersectRect(&both, &field, &client));
}

TEST_F(CommandWindowTest, LinesWaitForTheScrollBatchOrTheEndOfTheCommand) {
  for (int i = 0; i < 100; ++i) add(1, "line");
  SendMessage(window, FTPCWND_COMMAND_FINISHED, 0, 0);
  SendMessage(window, FTPCWND_SET_SCROLL_BATCH, 3, 0);
  EXPECT_EQ(SendMessage(window, FTPCWND_GET_SCROLL_BATCH, 0, 0), 3);
  const int before = scrollPosition();
  add(1, "a");
  add(1, "b");
  EXPECT_EQ(scrollPosition(), before);  // held back
  add(1, "c");
  EXPECT_EQ(scrollPosition(), before + 3);
  add(1, "d");
  SendMessage(window, FTPCWND_COMMAND_FINISHED, 0, 0);
  EXPECT_EQ(scrollPosition(), before + 4);
}

TEST_F(CommandWindowTest, ScrollKeysOfTheFieldMoveTheOutput) {
  for (int i = 0; i < 300; ++i) add(1, "line");
  SendMessage(window, FTPCWND_COMMAND_FINISHED, 0, 0);
  const int end = scrollPosition();
  SetFocus(window);
  PlatformPressKey(VK_UP, MK_CONTROL);
  PlatformPumpMessages(0);
  EXPECT_EQ(scrollPosition(), end - 1);
  PlatformPressKey(VK_PRIOR, 0);
  PlatformPumpMessages(0);
  const int page = end - 1 - scrollPosition();
  EXPECT_GT(page, 1);
  PlatformPressKey(VK_NEXT, 0);
  PlatformPressKey(VK_DOWN, MK_CONTROL);
  PlatformPumpMessages(0);
  EXPECT_EQ(scrollPosition(), end);
  EXPECT_GT(SendMessage(window, FTPCWND_GET_WIDTH, 0, 0), 40);
}

TEST_F(CommandWindowTest, AWindowWithoutMemoryIgnoresEveryMessage) {
  std::vector<std::string> shown;
  ftpcore::setEngineMessageHandler([&](const ftpcore::EngineMessage& m) { shown.push_back(m.text); });
  PlatformFailAllocation(1);
  HWND bare = make(0);
  PlatformFailAllocation(0);
  ftpcore::setEngineMessageHandler(nullptr);
  ASSERT_TRUE(IsWindow(bare));
  EXPECT_EQ(shown, (std::vector<std::string>{"Cannot allocate memory."}));
  add(1, "lost", bare);
  char text[8];
  EXPECT_EQ(FTPGETHOSTRESPONSE(bare, text, sizeof text), 0);
  EXPECT_EQ(SendMessage(bare, FTPCWND_GET_WIDTH, 0, 0), 0);
  PlatformPumpMessages(0);
}

// The line store on its own: the places that name the dropped line.
TEST(OutputLinesTest, DroppingTheOldestLineMovesEveryPlaceOnToALineThatExists) {
  struct Case {
    const char* what;
    TextPoint anchor, focus;
    bool stillSelected;
    const char* copied;
  };
  const Case cases[] = {
      {"within the dropped line", {0, 1}, {0, 3}, false, ""},
      {"from the dropped line on", {0, 2}, {1, 2}, true, "2 "},
      {"backwards into the dropped line", {2, 1}, {0, 0}, true, "2 b\r\n3"},
      {"after the dropped line", {1, 0}, {1, 3}, true, "2 b"},
  };
  for (const Case& c : cases) {
    OutputLines lines;
    for (int i = 0; i < int(ftpcore::command::kMaxOutputLines); ++i) lines.append(1, std::to_string(i + 1) + " b");
    lines.setTop(0);
    lines.select(c.anchor, c.focus);
    lines.append(1, "new");
    EXPECT_EQ(lines.first(), 1u) << c.what;
    EXPECT_TRUE(lines.holds(lines.top())) << c.what;
    ASSERT_TRUE(lines.cursor()) << c.what;
    EXPECT_EQ(*lines.cursor(), 1u) << c.what;
    EXPECT_EQ(lines.selected(), c.stillSelected) << c.what;
    EXPECT_EQ(lines.selectedText(), c.copied) << c.what;
  }
}

}  // namespace
