// The show and transfer buttons and the spin: their classes, pressing by
// mouse and space bar, the parent's messages and the spin's repeat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <platform/testing.h>

#include "control_host.h"

namespace {

using uikit::testing::ControlHost;
using uikit::testing::Notification;
using uikit::testing::pump;
using uikit::testing::Scroll;
using uikit::testing::scrolls;

constexpr int kButtonId = 80;
constexpr int kWidth = 100, kHeight = 30;

LONG colour(int index) { return LONG(GetSysColor(index) & 0xFFFFFF); }

// Raised: the light edge top left; pressed: the shadow there.
bool looksPressed(HWND control, int top = 0) {
  LONG edge = PlatformWindowPixel(control, 1, top + 1);
  EXPECT_TRUE(edge == colour(COLOR_BTNSHADOW) || edge == colour(COLOR_BTNHIGHLIGHT)) << std::hex << edge;
  return edge == colour(COLOR_BTNSHADOW);
}

TEST(LibraryClasses, AreGlobalWithTheParentsDcAndTwoWindowBytes) {
  struct Case {
    const char* name;
    WNDPROC procedure;
    UINT style;
    HANDLE background;
  };
  const Case cases[] = {
      {"uikitQshowbtn", SHOWBTNWNDPROC, CS_GLOBALCLASS | CS_PARENTDC, 0},
      {"uikitQspin", SPINWNDPROC, CS_GLOBALCLASS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, HANDLE(COLOR_BTNFACE + 1)},
      {"uikitQxfrbtn", XFRBTNWNDPROC, CS_GLOBALCLASS | CS_PARENTDC, 0},
  };
  for (const Case& c : cases) {
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(0, c.name, &wc)) << c.name;
    EXPECT_EQ(wc.lpfnWndProc, c.procedure) << c.name;
    EXPECT_EQ(wc.style, c.style) << c.name;
    EXPECT_EQ(wc.cbWndExtra, 2) << c.name;
    EXPECT_EQ(wc.hbrBackground, c.background) << c.name;
  }
}

class PushButtons : public ::testing::TestWithParam<const char*> {
 protected:
  HWND make(DWORD style = 0) {
    HWND button = host.add(GetParam(), "Show", style, kButtonId, 10, 10, kWidth, kHeight);
    pump();
    return button;
  }
  static std::vector<Notification> clicks(HWND button) { return {Notification{kButtonId, WORD(button), BN_CLICKED}}; }
  ControlHost host;
};

TEST_P(PushButtons, SinkWhilePressedAndClickOnceOnTheRelease) {
  HWND button = make();
  ASSERT_NE(button, 0);
  EXPECT_FALSE(looksPressed(button));
  PlatformMouseDown(button, 50, 15, 0);
  pump();
  EXPECT_TRUE(looksPressed(button));
  EXPECT_TRUE(uikit::testing::notifications().empty());
  PlatformMouseUp(button, 50, 15, 0);
  pump();
  EXPECT_FALSE(looksPressed(button));
  EXPECT_EQ(uikit::testing::notifications(), clicks(button));
  EXPECT_EQ(GetCapture(), 0);
}

TEST_P(PushButtons, AReleaseAwayFromTheButtonClicksNothing) {
  HWND button = make();
  PlatformMouseDown(button, 50, 15, 0);
  PlatformMouseMove(button, 150, 15, MK_LBUTTON);
  pump();
  EXPECT_FALSE(looksPressed(button)) << "raised while the mouse is off it";
  PlatformMouseMove(button, 40, 10, MK_LBUTTON);
  pump();
  EXPECT_TRUE(looksPressed(button)) << "sunk again when it comes back";
  PlatformMouseMove(button, 50, 60, MK_LBUTTON);
  PlatformMouseUp(button, 50, 60, 0);
  pump();
  EXPECT_TRUE(uikit::testing::notifications().empty());
  EXPECT_EQ(GetCapture(), 0);
}

TEST_P(PushButtons, TheSpaceBarClicksTheFocusedButton) {
  HWND button = make();
  SetFocus(button);
  SendMessage(button, WM_KEYDOWN, VK_SPACE, 0);
  pump();
  EXPECT_TRUE(looksPressed(button));
  SendMessage(button, WM_KEYUP, VK_SPACE, 0);
  pump();
  EXPECT_EQ(uikit::testing::notifications(), clicks(button));

  uikit::testing::notifications().clear();
  PlatformPressKey(VK_SPACE, 0);
  pump();
  EXPECT_EQ(uikit::testing::notifications(), clicks(button));

  // Other keys, and a key-up without its press, do nothing.
  uikit::testing::notifications().clear();
  PlatformPressKey(VK_RETURN, 0);
  SendMessage(button, WM_KEYUP, VK_SPACE, 0);
  pump();
  EXPECT_TRUE(uikit::testing::notifications().empty());
}

TEST_P(PushButtons, ALostFocusOrADisabledButtonDropsThePress) {
  HWND button = make();
  HWND other = host.add(GetParam(), "Other", 0, kButtonId + 1, 10, 50, kWidth, kHeight);
  SetFocus(button);
  SendMessage(button, WM_KEYDOWN, VK_SPACE, 0);
  SetFocus(other);
  SendMessage(button, WM_KEYUP, VK_SPACE, 0);
  pump();
  EXPECT_FALSE(looksPressed(button));

  PlatformMouseDown(button, 50, 15, 0);
  EnableWindow(button, FALSE);
  PlatformMouseUp(button, 50, 15, 0);
  PlatformClick(button);
  pump();
  EXPECT_TRUE(uikit::testing::notifications().empty());
  EXPECT_EQ(GetCapture(), 0);
}

TEST_P(PushButtons, AParentMayDestroyTheButtonItIsToldOf) {
  HWND button = make();
  uikit::testing::onNotification() = [](const Notification& n) {
    if (n.code == BN_CLICKED) DestroyWindow(HWND(n.low));
  };
  PlatformClick(button);
  pump();
  EXPECT_FALSE(IsWindow(button));
  EXPECT_EQ(GetCapture(), 0);
}

INSTANTIATE_TEST_SUITE_P(ShowAndTransfer, PushButtons, ::testing::Values("uikitQshowbtn", "uikitQxfrbtn"));

TEST(TransferButton, ItsArrowPointsTheWayItsStyleSays) {
  ControlHost host;
  HWND right = host.add("uikitQxfrbtn", "Put", 0, kButtonId, 10, 10, kWidth, kHeight);
  HWND left = host.add("uikitQxfrbtn", "Get", XFRBTN_LEFT, kButtonId + 1, 10, 50, kWidth, kHeight);
  HWND plain = host.add("uikitQshowbtn", "Put", 0, kButtonId + 2, 10, 90, kWidth, kHeight);
  pump();
  // The arrow in the first 16 pixels of the face: its broad end away from
  // where it points.
  const LONG text = colour(COLOR_BTNTEXT), face = colour(COLOR_BTNFACE);
  EXPECT_EQ(PlatformWindowPixel(right, 10, 12), text);
  EXPECT_EQ(PlatformWindowPixel(right, 14, 12), face);
  EXPECT_EQ(PlatformWindowPixel(left, 14, 12), text);
  EXPECT_EQ(PlatformWindowPixel(left, 10, 12), face);
  EXPECT_EQ(PlatformWindowPixel(plain, 10, 12), face);
}

class Spin : public ::testing::Test {
 protected:
  void SetUp() override {
    spin = host.add("uikitQspin", "", 0, kButtonId, 10, 10, 16, 24);
    pump();
  }
  void tick(DWORD milliseconds) {
    PlatformAdvanceClock(milliseconds);
    pump();
  }
  std::vector<Scroll> expected(std::initializer_list<WORD> codes) const {
    std::vector<Scroll> out;
    for (WORD code : codes) out.push_back({code, WORD(spin)});
    return out;
  }
  ControlHost host;
  HWND spin = 0;
};

TEST_F(Spin, AHeldHalfStepsAtOnceThenRepeatsAfterAPause) {
  struct Case {
    int y;
    WORD code;
  };
  for (const Case& c : {Case{3, SB_LINEUP}, Case{20, SB_LINEDOWN}}) {
    scrolls().clear();
    PlatformMouseDown(spin, 8, c.y, 0);
    pump();
    EXPECT_EQ(scrolls(), expected({c.code}));
    EXPECT_TRUE(looksPressed(spin, c.code == SB_LINEUP ? 0 : 12));
    // The test clock runs on with the host's as well, so the pause is
    // checked well inside it.
    tick(SPIN_FIRST_DELAY / 2);
    EXPECT_EQ(scrolls().size(), 1u) << "still in the pause";
    tick(SPIN_FIRST_DELAY - SPIN_FIRST_DELAY / 2);
    for (int i = 0; i < 3; ++i) tick(SPIN_REPEAT_INTERVAL);
    EXPECT_EQ(scrolls(), expected({c.code, c.code, c.code, c.code, c.code}));
    PlatformMouseUp(spin, 8, c.y, 0);
    pump();
    tick(SPIN_FIRST_DELAY + SPIN_REPEAT_INTERVAL);
    EXPECT_EQ(scrolls(), expected({c.code, c.code, c.code, c.code, c.code, SB_ENDSCROLL}));
    EXPECT_FALSE(looksPressed(spin, c.code == SB_LINEUP ? 0 : 12));
    EXPECT_EQ(GetCapture(), 0);
  }
}

TEST_F(Spin, TheRepeatWaitsWhileTheMouseIsOffTheHeldHalf) {
  PlatformMouseDown(spin, 8, 3, 0);
  PlatformMouseMove(spin, 8, 20, MK_LBUTTON);  // over the other half
  pump();
  EXPECT_FALSE(looksPressed(spin, 0));
  EXPECT_FALSE(looksPressed(spin, 12));
  tick(SPIN_FIRST_DELAY);
  tick(SPIN_REPEAT_INTERVAL);
  EXPECT_EQ(scrolls(), expected({SB_LINEUP}));
  PlatformMouseMove(spin, 8, 3, MK_LBUTTON);
  tick(SPIN_REPEAT_INTERVAL);
  EXPECT_EQ(scrolls(), expected({SB_LINEUP, SB_LINEUP}));
  PlatformMouseUp(spin, 8, 3, 0);
  pump();
}

TEST_F(Spin, TheArrowKeysStepItWithTheFocus) {
  SetFocus(spin);
  PlatformHoldKey(VK_DOWN, 2);
  PlatformPressKey(VK_UP, 0);
  pump();
  EXPECT_EQ(scrolls(), expected({SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL}));
}

TEST_F(Spin, DisabledOrDestroyedWhileHeldItSendsNoMore) {
  EnableWindow(spin, FALSE);
  PlatformMouseDown(spin, 8, 3, 0);
  PlatformMouseUp(spin, 8, 3, 0);
  pump();
  EXPECT_TRUE(scrolls().empty());

  EnableWindow(spin, TRUE);
  PlatformMouseDown(spin, 8, 3, 0);
  pump();
  DestroyWindow(spin);
  tick(SPIN_FIRST_DELAY + SPIN_REPEAT_INTERVAL);
  EXPECT_EQ(scrolls(), expected({SB_LINEUP}));
  EXPECT_EQ(GetCapture(), 0);
}

}  // namespace
