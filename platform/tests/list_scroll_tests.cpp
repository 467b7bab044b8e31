// Horizontal scrolling of list boxes with WS_HSCROLL: the bar ranges over the
// horizontal extent beyond the client width and moves the rows sideways.
#include <gtest/gtest.h>

#include <platform/gdi.h>
#include <platform/kernel.h>
#include <platform/testing.h>

#include "gui_test_support.h"

namespace {

using guitest::pump;

class WideList : public ::testing::Test {
 protected:
  void SetUp() override {
    list = CreateWindow("listbox", "", WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 200, 120, 0, 0,
                        PlatformModuleInstance(), nullptr);
    ASSERT_NE(list, 0);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a row much wider than the list box shows at once"));
    GetClientRect(list, &client);
    pump();
  }
  void TearDown() override { DestroyWindow(list); }
  RECT row() const {
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  int range() const {
    int minimum = -1, maximum = -1;
    GetScrollRange(list, SB_HORZ, &minimum, &maximum);
    return maximum;
  }
  HWND list = 0;
  RECT client{};
};

TEST_F(WideList, ScrollsOverTheExtentBeyondTheClientWidth) {
  EXPECT_EQ(row().left, 0);
  SendMessage(list, LB_SETHORIZONTALEXTENT, 500, 0);
  EXPECT_EQ(SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0), 500);
  int room = 500 - client.right;
  EXPECT_EQ(range(), room);

  struct Step {
    WPARAM code;
    int position;
    int left;
  };
  for (Step step :
       {Step{SB_LINEDOWN, 0, 8}, Step{SB_LINEDOWN, 0, 16}, Step{SB_LINEUP, 0, 8},
        Step{SB_PAGEDOWN, 0, 8 + client.right}, Step{SB_BOTTOM, 0, room}, Step{SB_LINEDOWN, 0, room},
        Step{SB_THUMBTRACK, 40, 40}, Step{SB_THUMBPOSITION, 9999, room}, Step{SB_TOP, 0, 0}, Step{SB_PAGEUP, 0, 0}}) {
    SendMessage(list, WM_HSCROLL, step.code, MAKELPARAM(step.position, 0));
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), step.left) << "code " << step.code;
    EXPECT_EQ(row().left, -step.left);
    EXPECT_EQ(row().right, 500 - step.left);
  }

  // A narrower extent pulls the rows back and leaves nothing to scroll.
  SendMessage(list, WM_HSCROLL, SB_BOTTOM, 0);
  SendMessage(list, LB_SETHORIZONTALEXTENT, 100, 0);
  EXPECT_EQ(row().left, 0);
  SendMessage(list, WM_HSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(row().left, 0);
}

TEST_F(WideList, TheTextMovesWithTheBar) {
  SendMessage(list, LB_SETHORIZONTALEXTENT, 600, 0);
  pump();
  // Rows 2 to 9 hold the letters, clear of the focus rectangle's dots.
  auto inkAt = [&](int column) {
    for (int y = 2; y < 10; ++y)
      if (PlatformWindowPixel(list, column, y) == LONG(GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF)) return true;
    return false;
  };
  int before = 0;
  for (int x = 0; x < 12; ++x) before += inkAt(x);
  EXPECT_GT(before, 0);  // "a" near the left edge
  SendMessage(list, WM_HSCROLL, SB_BOTTOM, 0);
  pump();
  int after = 0;
  for (int x = 2; x < client.right - 2; ++x) after += inkAt(x);
  EXPECT_EQ(after, 0) << "the text ends before the scrolled-to part";
}

TEST(ListWithoutBar, IgnoresTheExtentForItsRows) {
  HWND list = CreateWindow("listbox", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0, PlatformModuleInstance(),
                           nullptr);
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
  SendMessage(list, LB_SETHORIZONTALEXTENT, 500, 0);
  SendMessage(list, WM_HSCROLL, SB_BOTTOM, 0);
  RECT r{};
  SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 0);
  DestroyWindow(list);
}

}  // namespace
