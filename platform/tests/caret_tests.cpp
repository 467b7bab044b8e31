// The caret is drawn in the focused edit while it is shown, and leaves the
// pixels as they were when it goes: through hiding, moving and focus loss.
#include <gtest/gtest.h>

#include <platform/gdi.h>

#include "gui_test_support.h"

namespace {

using guitest::pump;

class Caret : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(100), 0, guitest::recordingDialog);
    ASSERT_NE(dialog, 0);
    ShowWindow(dialog, SW_SHOW);
    edit = GetDlgItem(dialog, 102);
    SetFocus(edit);
    pump();
  }
  void TearDown() override {
    if (IsWindow(dialog)) DestroyWindow(dialog);
  }
  // The colour in the middle of the caret's column at client point (x, y).
  LONG clientPixel(POINT p) const {
    RECT window;
    GetWindowRect(edit, &window);
    POINT origin{0, 0};
    ClientToScreen(edit, &origin);
    return PlatformWindowPixel(edit, p.x + origin.x - window.left, p.y + 3 + origin.y - window.top);
  }
  POINT caret() const {
    POINT p;
    GetCaretPos(&p);
    return p;
  }
  HWND dialog = 0;
  HWND edit = 0;
};

constexpr LONG kWindow = LONG(RGB(255, 255, 255));

TEST_F(Caret, IsDrawnWhileShownAndTakenAwayCleanly) {
  POINT at = caret();
  EXPECT_NE(clientPixel(at), kWindow);
  HideCaret(edit);
  EXPECT_EQ(clientPixel(at), kWindow);
  ShowCaret(edit);
  EXPECT_NE(clientPixel(at), kWindow);
  SetFocus(GetDlgItem(dialog, 104));
  pump();
  EXPECT_EQ(clientPixel(at), kWindow);
}

TEST_F(Caret, FollowsTypingAndLeavesNoTrail) {
  POINT start = caret();
  PlatformTypeText("  ");  // blanks: nothing of the text is drawn there
  pump();
  POINT after = caret();
  ASSERT_GT(after.x, start.x);
  EXPECT_EQ(clientPixel(start), kWindow);
  EXPECT_NE(clientPixel(after), kWindow);
  InvalidateRect(edit, nullptr, TRUE);
  pump();  // a repaint under the caret keeps it
  EXPECT_NE(clientPixel(after), kWindow);
}

}  // namespace
