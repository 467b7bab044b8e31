// Multi-line edits without ES_AUTOHSCROLL wrap at their width: the line
// messages, the caret, scrolling and the drawing all follow the wrapped
// lines. Widths come from a ruler text measured in the edit's font, so the
// cases hold for any font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <platform/gdi.h>

#include "gui_test_support.h"

namespace {

using guitest::pump;

constexpr int kMargins = 2;  // the edit's text starts a pixel in on each side

int widthOf(const std::string& text) {
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint(dc, text.c_str(), int(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  return size.cx;
}

HWND makeEdit(const std::string& ruler, int height, LONG extraStyle) {
  HWND edit = CreateWindow("edit", "", WS_POPUP | WS_VISIBLE | ES_MULTILINE | extraStyle, 0, 0,
                           widthOf(ruler) + kMargins, height, 0, 0, 0, nullptr);
  SetFocus(edit);
  return edit;
}

std::string lineText(HWND edit, int line) {
  char buffer[128];
  WORD capacity = sizeof buffer;
  std::memcpy(buffer, &capacity, 2);
  LRESULT length = SendMessage(edit, EM_GETLINE, WPARAM(line), reinterpret_cast<LPARAM>(buffer));
  return std::string(buffer, size_t(length));
}

std::string windowText(HWND edit) {
  char buffer[256];
  PlatformWindowText(edit, buffer, sizeof buffer);
  return buffer;
}

struct WrapCase {
  const char* typed;
  const char* ruler;  // the widest text a line has room for
  LONG style;
  std::vector<std::string> lines;
};

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, LinesBreakAfterSpacesOrAtTheWidth) {
  const WrapCase& c = GetParam();
  HWND edit = makeEdit(c.ruler, 200, c.style);
  PlatformTypeText(c.typed);
  pump();
  std::string text = windowText(edit);
  ASSERT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), LRESULT(c.lines.size())) << text;
  size_t expectedStart = 0;
  for (int i = 0; i < int(c.lines.size()); ++i) {
    const std::string& line = c.lines[size_t(i)];
    expectedStart = text.find(line, expectedStart);
    ASSERT_NE(expectedStart, std::string::npos) << line;
    EXPECT_EQ(lineText(edit, i), line) << "line " << i;
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, WPARAM(i), 0), LRESULT(expectedStart)) << "line " << i;
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, WPARAM(expectedStart), 0), LRESULT(line.size())) << "line " << i;
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, WPARAM(expectedStart), 0), i) << "line " << i;
    expectedStart += line.size();
  }
  DestroyWindow(edit);
}

INSTANTIATE_TEST_SUITE_P(Cases, Wrapping,
                         ::testing::Values(WrapCase{"one two three", "one two t", 0, {"one two ", "three"}},
                                           WrapCase{"one two three", "one two three", 0, {"one two three"}},
                                           WrapCase{"bbbbbbbbbb", "bbbb", 0, {"bbbb", "bbbb", "bb"}},
                                           WrapCase{"a bbbbbbb", "bbbb", 0, {"a ", "bbbb", "bbb"}},
                                           WrapCase{"ab   ", "ab", 0, {"ab   "}},
                                           WrapCase{"ab cd ef\rgh", "ab cd", 0, {"ab cd ", "ef", "gh"}},
                                           WrapCase{"one two three", "one", ES_AUTOHSCROLL, {"one two three"}}));

// True when some pixel of the band of rows differs from the edit's ground.
bool inked(HWND edit, int top, int bottom, int width) {
  LONG ground = PlatformWindowPixel(edit, width - 1, top);
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < width; ++x)
      if (PlatformWindowPixel(edit, x, y) != ground) return true;
  return false;
}

int lineHeight() {
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  return tm.tmHeight;
}

TEST(WrappedEdits, TheCaretScrollingAndDrawingFollowTheWrappedLines) {
  int h = lineHeight();
  HWND edit = makeEdit("word word", 2 * h, 0);
  PlatformTypeText("word word word word word word");  // six words, two a line
  pump();
  ASSERT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, WPARAM(-1), 0), 2);
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);  // the caret's line is in view
  POINT caret{};
  GetCaretPos(&caret);
  EXPECT_EQ(caret.y, h);
  EXPECT_EQ(caret.x, 1 + widthOf("word word"));
  PlatformPressKey(VK_HOME, 0);
  pump();
  EXPECT_EQ(LOWORD(SendMessage(edit, EM_GETSEL, 0, 0)), SendMessage(edit, EM_LINEINDEX, 2, 0));
  PlatformPressKey(VK_UP, 0);
  PlatformPressKey(VK_UP, 0);
  pump();
  EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, WPARAM(-1), 0), 0);
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  PlatformPressKey(VK_END, 0);
  pump();
  EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, WPARAM(-1), 0), 0);  // stays before the break
  // Both shown rows carry text; unwrapped, the second would be empty.
  RECT r;
  GetClientRect(edit, &r);
  EXPECT_TRUE(inked(edit, 0, h, r.right));
  EXPECT_TRUE(inked(edit, h, 2 * h, r.right));
  DestroyWindow(edit);
}

}  // namespace
