// Message and accept boxes, answered through the test interface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <platform/display.h>
#include <platform/gdi.h>
#include <platform/module.h>
#include <platform/testing.h>
#include <uikit.h>

#include "gui_support.h"

namespace {

using uikit::testing::buttonIds;
using uikit::testing::Responder;
using uikit::testing::screenRect;
using uikit::testing::textOf;

constexpr DWORD kTexts = 0x30000000;  // title and format are texts
constexpr DWORD kNoIcon = 0x00000F00;

HINSTANCE self() { return PlatformModuleInstance(); }

HWND messageOf(HWND box) { return GetDlgItem(box, QMB_TEXT_ID); }

int show(DWORD style, const char* message, const std::function<void(HWND)>& answer) {
  Responder responder(answer);
  return _QMESSAGEBOXF(0, self(), style | kTexts, 0, "Title", "%s", message);
}

struct ButtonSetCase {
  int set;
  std::vector<int> ids;
  std::vector<std::string> captions;
};

TEST(MessageBox, EachButtonSetShowsItsButtonsAndReturnsTheOneChosen) {
  const ButtonSetCase cases[] = {
      {0, {1}, {"OK"}},
      {1, {1, 2}, {"OK", "Cancel"}},
      {2, {3, 4, 5}, {"&Abort", "&Retry", "&Ignore"}},
      {3, {6, 7, 2}, {"&Yes", "&No", "Cancel"}},
      {4, {6, 7}, {"&Yes", "&No"}},
      {5, {4, 2}, {"&Retry", "Cancel"}},
      {6, {6, 7, 11, 2}, {"&Yes", "&No", "&Delete", "Cancel"}},
      {7, {10, 2}, {"&Overwrite", "Cancel"}},
      {8, {10, 8, 2}, {"&Overwrite", "&Append", "Cancel"}},
      {9, {10, 9, 2}, {"&Overwrite", "&New Name", "Cancel"}},
      {10, {10, 8, 9, 2}, {"&Overwrite", "&Append", "&New Name", "Cancel"}},
      {11, {1}, {"OK"}},
  };
  for (const ButtonSetCase& c : cases) {
    for (size_t chosen = 0; chosen < c.ids.size(); ++chosen) {
      SCOPED_TRACE("set " + std::to_string(c.set) + " button " + std::to_string(chosen));
      int result = show(DWORD(c.set), "Choose", [&](HWND box) {
        ASSERT_EQ(buttonIds(box), c.ids);
        for (size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(textOf(GetDlgItem(box, c.ids[i])), c.captions[i]);
        PlatformClick(GetDlgItem(box, c.ids[chosen]));
      });
      EXPECT_EQ(result, c.ids[chosen]);
    }
  }
}

TEST(MessageBox, DefaultBitsChooseTheButtonThatEnterPresses) {
  struct Case {
    DWORD style;
    int expected;
  } cases[] = {
      {10, 10}, {10 | 0x1000, 8}, {10 | 0x2000, 9}, {10 | 0x3000, 2}, {1 | 0x3000, 2}, {4 | 0x4000, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    int result = show(c.style, "Enter", [&](HWND box) {
      HWND wanted = GetDlgItem(box, c.expected);
      EXPECT_EQ(GetWindowLong(wanted, GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
      EXPECT_EQ(GetFocus(), wanted);
      PlatformPressKey(VK_RETURN, 0);
    });
    EXPECT_EQ(result, c.expected);
  }
}

TEST(MessageBox, TheResponderReadsCaptionAndTextAndOutsideTextsStayArguments) {
  std::string caption, text;
  Responder responder([&](HWND box) {
    caption = textOf(box);
    text = textOf(messageOf(box));
    PlatformClick(GetDlgItem(box, IDOK));
  });
  EXPECT_EQ(_QMESSAGEBOXF(0, self(), 0x20000000 | 0x10000000, 0, "Server says", "Reply: %s", "550 %d%s&x"), 1);
  EXPECT_EQ(caption, "Server says");
  EXPECT_EQ(text, "Reply: 550 %d%s&x");
}

TEST(MessageBox, TitleAndFormatComeFromTheCallersStringTable) {
  std::string caption, text;
  Responder responder([&](HWND box) {
    caption = textOf(box);
    text = textOf(messageOf(box));
    PlatformClick(GetDlgItem(box, IDOK));
  });
  EXPECT_EQ(_QMESSAGEBOXF(0, self(), 0, 0, 1, 2, "ftp.example.org"), 1);
  EXPECT_EQ(caption, "Login");
  EXPECT_EQ(text, "Password for ftp.example.org:");
  EXPECT_EQ(_QMESSAGEBOXF(0, self(), 0, 0, 0, 2, "x"), 1);
  EXPECT_EQ(caption, "");
}

TEST(MessageBoxDeathTest, AMissingTitleStringEndsTheProgram) {
  EXPECT_EXIT(_QMESSAGEBOXF(0, self(), 0, 0, 77, 2, "x"), ::testing::ExitedWithCode(3),
              "Invalid title string passed to qMessageBoxf or qAcceptBoxf.");
}

struct Measured {
  RECT box{};
  RECT text{};
  int lineHeight = 0;
  int singleLineWidth = 0;
};

Measured measure(DWORD style, const std::string& message) {
  Measured m;
  show(style, message.c_str(), [&](HWND box) {
    HWND text = messageOf(box);
    m.box = screenRect(box);
    m.text = screenRect(text);
    HDC dc = GetDC(text);
    HGDIOBJ old = SelectObject(dc, HFONT(SendMessage(text, WM_GETFONT, 0, 0)));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    m.lineHeight = tm.tmHeight;
    RECT r{0, 0, 0, 0};
    DrawText(dc, message.c_str(), -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
    m.singleLineWidth = r.right;
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    PlatformClick(GetDlgItem(box, IDOK));
  });
  return m;
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

std::string words(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::string(i % 3 ? "transfer" : "file");
  return text;
}

TEST(MessageBox, TheBoxGrowsWithItsText) {
  Measured shortText = measure(kNoIcon, "Done.");
  Measured wider = measure(kNoIcon, words(8));
  Measured taller = measure(kNoIcon, "one\ntwo\nthree\nfour");
  EXPECT_GT(width(wider.box), width(shortText.box));
  EXPECT_EQ(height(wider.text), wider.lineHeight);
  EXPECT_EQ(height(taller.text), 4 * taller.lineHeight);
  EXPECT_EQ(height(taller.box) - height(shortText.box), 3 * taller.lineHeight);
  // Even a short text leaves room for a row of three buttons.
  EXPECT_GT(width(shortText.text), 3 * shortText.lineHeight);
}

TEST(MessageBox, AOneLineMessageTooWideIsWrappedIntoEqualLines) {
  PLATFORMDISPLAYMETRICS metrics;
  PlatformGetDisplayMetrics(&metrics);
  const int margin = GetSystemMetrics(SM_CXVSCROLL);
  const int limit = metrics.width * 3 / 4 - 2 * margin;
  for (int count : {60, 110}) {
    SCOPED_TRACE(count);
    Measured m = measure(kNoIcon, words(count));
    const int lines = (m.singleLineWidth + limit - 1) / limit;
    ASSERT_GE(lines, 2);
    EXPECT_EQ(height(m.text), lines * m.lineHeight);
    EXPECT_NEAR(width(m.text), m.singleLineWidth / lines, m.singleLineWidth / lines / 8);
    EXPECT_LE(width(m.box), metrics.width);
  }
}

TEST(MessageBox, AnIconTakesRoomBesideTheText) {
  Measured plain = measure(kNoIcon, "Done.");
  Measured withIcon = measure(0x0300, "Done.");
  EXPECT_GT(withIcon.text.left - withIcon.box.left, plain.text.left - plain.box.left + 31);
}

TEST(MessageBox, AlignmentBitsAlignTheText) {
  struct Case {
    DWORD style;
    LONG expected;
  } cases[] = {{0, SS_CENTER}, {0x10000, SS_LEFT}, {0x20000, SS_RIGHT}, {0x30000, SS_LEFT}};
  for (const Case& c : cases) {
    LONG alignment = -1;
    show(c.style, "Aligned", [&](HWND box) {
      alignment = GetWindowLong(messageOf(box), GWL_STYLE) & 0x0F;
      PlatformClick(GetDlgItem(box, IDOK));
    });
    EXPECT_EQ(alignment, c.expected) << c.style;
  }
}

TEST(MessageBox, ClosesItselfAfterThreeSecondsWithOK) {
  bool openBefore = false;
  int result = show(0x00040001, "Closing soon", [&](HWND box) {
    PlatformAdvanceClock(2900);
    PlatformPumpMessages(0);
    openBefore = IsWindowVisible(box) != 0;
    PlatformAdvanceClock(100);
  });
  EXPECT_TRUE(openBefore);
  EXPECT_EQ(result, 1);
}

TEST(MessageBox, HelpButtonNeedsAKeywordAndStaysOpen) {
  Responder responder([&](HWND box) {
    HWND help = GetDlgItem(box, 12);
    ASSERT_NE(help, 0);
    EXPECT_EQ(uikit::testing::textOf(help), "&Help");
    PlatformClick(help);
    PlatformPressKey(VK_F1, 0);
    PlatformPumpMessages(0);
    EXPECT_TRUE(IsWindowVisible(box));
    PlatformClick(GetDlgItem(box, IDCANCEL));
  });
  EXPECT_EQ(_QMESSAGEBOXF(0, self(), 1 | kTexts, 3, "Title", "%s", "Help?"), 2);
  std::vector<int> ids;
  Responder noHelp([&](HWND box) {
    ids = buttonIds(box);
    PlatformClick(GetDlgItem(box, IDOK));
  });
  _QMESSAGEBOXF(0, self(), 1 | kTexts | 0x08000000, 3, "Title", "%s", "No help");
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
}

LRESULT CALLBACK plainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

HWND topWindow(int x, int y, int cx, int cy) {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "boxTestOwner";
    return RegisterClass(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindow("boxTestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, cx, cy, 0, 0, 0, nullptr);
}

TEST(MessageBox, RestoresAMinimisedOwnerAndCentresOverIt) {
  HWND owner = topWindow(100, 80, 400, 300);
  ShowWindow(owner, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(owner));
  RECT box{};
  Responder responder([&](HWND b) {
    box = screenRect(b);
    PlatformClick(GetDlgItem(b, IDOK));
  });
  _QMESSAGEBOXF(owner, self(), 0x40000000 | kTexts, 0, "Title", "%s", "Restored");
  EXPECT_FALSE(IsIconic(owner));
  RECT o = screenRect(owner);
  EXPECT_NEAR((box.left + box.right) / 2, (o.left + o.right) / 2, 1);
  EXPECT_NEAR((box.top + box.bottom) / 2, (o.top + o.bottom) / 2, 1);
  DestroyWindow(owner);
}

TEST(MessageBox, AnOwnerThatIsNoWindowIsIgnored) {
  Responder responder([&](HWND b) { PlatformClick(GetDlgItem(b, IDOK)); });
  EXPECT_EQ(_QMESSAGEBOXF(0x7123, self(), kTexts | 0x80000000, 0, "Title", "%s", "Beep"), 1);
}

struct AcceptRun {
  int result = 0;
  std::string initial;
  LONG editStyle = 0;
  bool focused = false;
};

AcceptRun accept(DWORD style, char* buffer, int size, const char* typed, int button) {
  AcceptRun run;
  Responder responder([&](HWND box) {
    HWND input = GetDlgItem(box, QMB_INPUT_ID);
    ASSERT_NE(input, 0);
    run.initial = textOf(input);
    run.editStyle = GetWindowLong(input, GWL_STYLE);
    run.focused = GetFocus() == input;
    PlatformTypeText(typed);  // replaces the selected text
    PlatformClick(GetDlgItem(box, button));
  });
  run.result = _QACCEPTBOXF(0, self(), style | kTexts, 0, buffer, size, "Login", "User name on %s:", "host");
  return run;
}

TEST(AcceptBox, ReturnsTheTypedTextInTheBuffer) {
  char buffer[101] = "anonymous";
  AcceptRun run = accept(1, buffer, 100, "jane", IDOK);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.initial, "anonymous");
  EXPECT_TRUE(run.focused);
  EXPECT_FALSE(run.editStyle & ES_PASSWORD);
  EXPECT_STREQ(buffer, "jane");
}

TEST(AcceptBox, CancelLeavesTheBufferAlone) {
  char buffer[101] = "anonymous";
  EXPECT_EQ(accept(1, buffer, 100, "jane", IDCANCEL).result, 2);
  EXPECT_STREQ(buffer, "anonymous");
}

TEST(AcceptBox, EmptyStartAndHiddenInput) {
  char buffer[101] = "secret";
  AcceptRun run = accept(1 | 0x02000000 | 0x04000000, buffer, 100, "pw", IDOK);
  EXPECT_EQ(run.initial, "");
  EXPECT_TRUE(run.editStyle & ES_PASSWORD);
  EXPECT_STREQ(buffer, "pw");
}

TEST(AcceptBox, NeverTakesMoreThanTheInputSize) {
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  std::memcpy(buffer, "ab", 3);
  accept(1, buffer, 5, "abcdefghij", IDOK);
  EXPECT_STREQ(buffer, "abcde");
  for (size_t i = 6; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << i;
}

TEST(CenterDialog, CentresOverTheOtherWindowAndStaysOnTheScreen) {
  PLATFORMDISPLAYMETRICS metrics;
  PlatformGetDisplayMetrics(&metrics);
  HWND window = topWindow(0, 0, 200, 100);
  struct Case {
    RECT other;
    POINT expected;
  } cases[] = {
      {{100, 100, 500, 400}, {200, 200}},
      {{-300, -300, 100, 100}, {0, 0}},
      {{metrics.width - 100, metrics.height - 50, metrics.width + 300, metrics.height + 250},
       {metrics.width - 200, metrics.height - 100}},
  };
  for (const Case& c : cases) {
    HWND other = topWindow(c.other.left, c.other.top, c.other.right - c.other.left, c.other.bottom - c.other.top);
    QCENTERDIALOG(window, other);
    RECT r = screenRect(window);
    EXPECT_EQ(r.left, c.expected.x);
    EXPECT_EQ(r.top, c.expected.y);
    DestroyWindow(other);
  }
  DestroyWindow(window);
}

}  // namespace
