// What a file list looks like: shortened names, aligned columns and the
// selection's colours, read back from the headless display's pixels.
#include <gtest/gtest.h>

#include <string>

#include "filelist/filelist_record.h"
#include "filelist_support.h"

namespace {

using uikit::testing::Host;
using uikit::testing::innerOf;
using uikit::testing::pump;
using uikit::testing::rowHeight;

class MeasuringDC : public ::testing::Test {
 protected:
  void SetUp() override {
    dc = GetDC(0);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
  }
  void TearDown() override { ReleaseDC(0, dc); }
  int width(const std::string& text) const { return LOWORD(GetTextExtent(dc, text.c_str(), int(text.size()))); }
  HDC dc = 0;
};

TEST_F(MeasuringDC, ANameTooWideKeepsItsLongestStartThatFitsBeforeTheDots) {
  const std::string name = "a_rather_long_file_name.txt";
  EXPECT_EQ(uikit::filelist::shortenToFit(dc, name, width(name)), name);
  for (int room : {width(name) - 1, width(name) / 2, width("a..."), width("...") + 1}) {
    std::string shown = uikit::filelist::shortenToFit(dc, name, room);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...") << room;
    std::string start = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(name.compare(0, start.size(), start), 0);
    EXPECT_LE(width(shown), room);
    EXPECT_GT(width(name.substr(0, start.size() + 1) + "..."), room) << "a longer start would fit in " << room;
  }
  EXPECT_EQ(uikit::filelist::shortenToFit(dc, name, 1), "...");  // down to the dots alone
}

// The rightmost and leftmost dark pixel of a row of the inner list.
struct Ink {
  int left = -1, right = -1;
};
// Pixels are of the whole window: the client area starts inside the border.
constexpr int kBorder = 1;

Ink inkOf(HWND inner, int row, int height) {
  Ink ink;
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  RECT client;
  GetClientRect(inner, &client);
  int top = kBorder + row * height;
  for (int y = top; y < top + height; ++y)
    for (int x = kBorder; x < kBorder + client.right; ++x)
      if (COLORREF(PlatformWindowPixel(inner, x, y)) == text) {
        if (ink.left < 0 || x < ink.left) ink.left = x;
        if (x > ink.right) ink.right = x;
      }
  return ink;
}

TEST(FileListLook, RightAlignedSizesEndTogetherAndTheSelectionIsHighlighted) {
  Host host(0, 0);
  HWND list = host.list(5, FILELIST_DETAILED, 0, 0, 300, 120);
  SendMessage(list, FILELIST_COLUMNVISIBLE, 2, 1);
  SendMessage(list, FILELIST_COLUMNALIGN, 2, 2);
  FILELISTADDITEM2(list, FILELIST_APPEND, 0, "a", "", "1", "", "", "", 1, 0, 0);
  FILELISTADDITEM2(list, FILELIST_APPEND, 0, "b", "", "1,000,000", "", "", "", 1000000, 0, 0);
  FILELISTADDITEM2(list, FILELIST_APPEND, 0, "c", "", "22", "", "", "", 22, 0, 0);
  SendMessage(innerOf(list), LB_SETSEL, TRUE, 2);
  pump();
  HWND inner = innerOf(list);
  int h = rowHeight(list);
  Ink small = inkOf(inner, 0, h), large = inkOf(inner, 1, h);
  ASSERT_GT(small.right, 0);
  EXPECT_NEAR(small.right, large.right, 1);  // right-aligned: the texts end at one edge (glyphs differ by a pixel)
  EXPECT_EQ(COLORREF(PlatformWindowPixel(inner, 150, kBorder + 2 * h + h / 2)), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(COLORREF(PlatformWindowPixel(inner, 150, kBorder + h / 2)), GetSysColor(COLOR_WINDOW));
  // Left-aligned, the short size ends well before the long one.
  SendMessage(list, FILELIST_COLUMNALIGN, 2, 0);
  pump();
  small = inkOf(inner, 0, h);
  large = inkOf(inner, 1, h);
  EXPECT_LT(small.right + 10, large.right);
}

}  // namespace
